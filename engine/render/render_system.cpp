/*
 * Builds one frame description from the world and the UI, draws it, and adds up what the frames
 * cost. Window, renderer and textures are created in that order, each needing the one before; when
 * the window fails, the others stay null and the frame methods test for that. The UI is looked up
 * again through ui() on each use, so a UI system added or replaced during the run gets the
 * textures before its draw list is read.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cstdio>

#include "engine/data/scene_loader.h"
#include "engine/render/scene_frame.h"
#include "engine/ui/widgets/ui_draw.h"

namespace engine {

namespace {

std::filesystem::path data_dir_of(const World& world) {
  return world.data_loader() ? world.data_loader()->data_dir() : std::filesystem::path(".");
}

}  // namespace

RenderSystem::RenderSystem(World& world, const WindowDesc& desc) : world_(world) {
  window_ = Window::create(desc, world.log());
  if (!window_) return;
  renderer_ = std::make_unique<Renderer>(*window_, world.log());
  textures_ = std::make_unique<GlTextures>(*renderer_, world.log(), data_dir_of(world));
}

// Comparing the fresh lookup with ui_ means a UI system that is already gone is never
// dereferenced. Afterwards the members go in reverse order: textures_, then renderer_, then
// window_.
RenderSystem::~RenderSystem() {
  // The UI system may outlive us: take our textures back from it.
  if (ui_ && world_.find_system<UiDrawSource>() == ui_) ui_->set_texture_provider(nullptr);
}

UiDrawSource* RenderSystem::ui() {
  UiDrawSource* ui = world_.find_system<UiDrawSource>();
  if (ui && ui != ui_ && textures_) ui->set_texture_provider(textures_.get());
  ui_ = ui;
  return ui;
}

void RenderSystem::sync_screen_size() {
  if (!window_) return;
  UiDrawSource* source = ui();
  const glm::ivec2 size = window_->drawable_size();
  // A zero size is not passed on, so the canvases keep their last layout.
  if (source && size.x > 0 && size.y > 0 && source->screen_size() != size) source->set_screen_size(size);
}

void RenderSystem::render(World& world) {
  if (!renderer_) return;
  collect_scene(world, textures_.get(), frame_);
  if (UiDrawSource* source = ui())
    frame_.ui = source->draw_list();
  else
    frame_.ui.clear();
  renderer_->draw(frame_);
  const RenderStats& stats = renderer_->last_stats();
  ++frames_;
  draws_sum_ += stats.draw_calls;
  triangles_sum_ += double(stats.triangles);
  const auto now = std::chrono::steady_clock::now();
  // The first render has no predecessor, so N frames give N - 1 intervals.
  if (last_render_) frame_seconds_.push_back(std::chrono::duration<float>(now - *last_render_).count());
  last_render_ = now;
}

RenderSystem::RunStats RenderSystem::run_stats() const {
  RunStats s;
  s.frames = frames_;
  if (frames_ == 0) return s;
  s.draws = draws_sum_ / double(frames_);
  s.triangles = triangles_sum_ / double(frames_);
  if (!frame_seconds_.empty()) {
    std::vector<float> sorted = frame_seconds_;
    // With an even count this picks the upper middle: of 16, 17, 18 and 40 ms, index 2 gives 18.
    const auto mid = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
    std::nth_element(sorted.begin(), mid, sorted.end());
    s.median_frame_ms = double(*mid) * 1000.0;
  }
  return s;
}

std::string RenderSystem::run_summary() const {
  const RunStats s = run_stats();
  char line[160];
  std::snprintf(line, sizeof line,
                "draws=%.0f tris=%.0f (mean per frame over %ld frames), median frame %.2f ms (%.1f fps)",
                s.draws, s.triangles, s.frames, s.median_frame_ms,
                s.median_frame_ms > 0 ? 1000.0 / s.median_frame_ms : 0.0);
  return line;
}

bool RenderSystem::save_screenshot(const std::string& path) const {
  return renderer_ && renderer_->save_screenshot(path);
}

}  // namespace engine
