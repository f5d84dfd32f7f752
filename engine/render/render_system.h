#pragma once
// The windowed program's renderer in the frame loop: it owns the window, the GL renderer and the
// textures, and at the render step of each frame turns the world (collect_scene) and the UI's draw list
// into one FrameDesc and draws it into the back buffer. The window loop swaps and takes screenshots.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/frame_desc.h"
#include "engine/render/gl_textures.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace engine {

class UiDrawSource;

class RenderSystem final : public WorldSystem {
 public:
  // Opens the window; without a display it logs one line and stays inert (ready() is false).
  RenderSystem(World& world, const WindowDesc& desc);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  bool ready() const { return renderer_ != nullptr; }
  Window* window() const { return window_.get(); }
  Renderer* renderer() const { return renderer_.get(); }
  GlTextures* textures() const { return textures_.get(); }

  // Tells the UI the drawable size; the window loop calls it before each frame so a resize lays out
  // the canvases of that same frame.
  void sync_screen_size();

  void render(World& world) override;
  const FrameDesc& last_frame() const { return frame_; }

  // The back buffer as the last render() left it.
  bool save_screenshot(const std::string& path) const;

 private:
  UiDrawSource* ui();

  World& world_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<GlTextures> textures_;
  UiDrawSource* ui_ = nullptr;  // the UI system we gave our textures to
  FrameDesc frame_;
};

}  // namespace engine
