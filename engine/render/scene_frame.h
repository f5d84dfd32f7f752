#pragma once
// Walks a world's active render components into a FrameDesc. GL-free, so what a scene shows can be
// checked headless; RenderSystem calls it each frame and then draws.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/frame_desc.h"

namespace engine {

class World;

// Turns texture asset paths (relative to the data folder) into renderer ids; 0 draws white.
class TextureSource {
 public:
  virtual ~TextureSource() = default;
  // `clamp` asks for edge clamping instead of wrapping (the sky).
  virtual TextureId texture(const std::string& asset_path, bool clamp) = 0;
};

// Resolves a texture's asset path against the data folder. Nothing for an empty or absolute path or
// one that climbs out with "..": data names files inside the data folder only.
std::optional<std::filesystem::path> asset_file(const std::filesystem::path& data_dir,
                                                const std::string& asset_path);

// Fills `frame` from the world: every enabled Camera on an active object; every enabled MeshRenderer
// with a MeshFilter on its object (world matrix, layer, material); the first enabled Light, else the
// scene's sun; ambient, fog and sky from World::render_settings(). The UI list is left untouched.
// `textures` may be null: every texture then draws white.
void collect_scene(World& world, TextureSource* textures, FrameDesc& frame);

}  // namespace engine
