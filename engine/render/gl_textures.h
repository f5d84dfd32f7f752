#pragma once
// Textures for the GL renderer: asset images by path (scene materials, the sky, UI images) and UI text
// surfaces rendered with the font chain. Implements both texture interfaces the frame needs.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_frame.h"
#include "engine/ui/widgets/ui_draw.h"

namespace engine {

class FontLibrary;

class GlTextures final : public TextureSource, public UiTextureProvider {
 public:
  GlTextures(Renderer& renderer, const Log& log, std::filesystem::path data_dir);
  ~GlTextures() override;
  GlTextures(const GlTextures&) = delete;
  GlTextures& operator=(const GlTextures&) = delete;

  // Loaded once per path and wrap mode; a missing or unreadable file logs once and draws white (0).
  TextureId texture(const std::string& asset_path, bool clamp) override;

  UiTexture image(const std::string& asset_path) override;
  UiTexture text(std::string_view utf8, const TextStyle& style) override;
  // Frees the text textures not asked for since the last call.
  void end_frame() override;

  std::size_t text_textures() const { return texts_.size(); }

 private:
  struct TextEntry {
    std::shared_ptr<const TextImage> image;  // held so its address stays a valid key
    TextureId id = 0;
    bool used = true;
  };
  TextRenderer& text_renderer();

  Renderer& renderer_;
  const Log& log_;
  std::filesystem::path data_dir_;
  // By asset path, wrapped [0] and clamped [1]: a frame's lookups copy no path.
  std::map<std::string, TextureId> files_[2];
  std::unique_ptr<FontLibrary> fonts_;  // opened on the first text
  std::unique_ptr<TextRenderer> text_renderer_;
  std::unordered_map<const TextImage*, TextEntry> texts_;
};

}  // namespace engine
