#include "engine/render/render_system.h"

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
}

bool RenderSystem::save_screenshot(const std::string& path) const {
  return renderer_ && renderer_->save_screenshot(path);
}

}  // namespace engine
