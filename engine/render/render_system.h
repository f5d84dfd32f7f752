#pragma once
// The windowed program's renderer in the frame loop: it owns the window, the GL renderer and the
// textures, and at the render step of each frame turns the world (collect_scene) and the UI's draw list
// into one FrameDesc and draws it into the back buffer. The window loop swaps and takes screenshots.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

  // What the run's frames cost: draw calls and triangles averaged over the rendered frames, and the
  // median time between one render and the next (the frame as the player sees it).
  struct RunStats {
    long frames = 0;
    double draws = 0;
    double triangles = 0;
    double median_frame_ms = 0;
  };
  RunStats run_stats() const;
  // One log line: "draws=N tris=M (mean per frame over F frames), median frame X ms (Y fps)".
  std::string run_summary() const;

 private:
  UiDrawSource* ui();

  World& world_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<GlTextures> textures_;
  UiDrawSource* ui_ = nullptr;  // the UI system we gave our textures to
  FrameDesc frame_;
  long frames_ = 0;
  double draws_sum_ = 0, triangles_sum_ = 0;
  std::optional<std::chrono::steady_clock::time_point> last_render_;
  std::vector<float> frame_seconds_;
};

}  // namespace engine
