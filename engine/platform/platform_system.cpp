/*
 * Connects the Platform to the world. PlatformSystem owns it and copies the window's drawable size
 * into it on input; find_platform() looks that system up, and ToastView uses it in late_update()
 * to mirror the current toast into scene objects.
 */
#include "engine/platform/platform_system.h"

#include <SDL.h>

namespace engine {

PlatformSystem::PlatformSystem(const Log& log, PlatformOptions options, int screen_width, int screen_height)
    : platform_(log, std::move(options)) {
  // Goes through the setter, so a non-positive size is refused and the Platform keeps its 1280x720
  // default.
  platform_.set_screen_size(screen_width, screen_height);
}

void PlatformSystem::input(World& /*world*/) {
  if (platform_.headless() || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  if (w != platform_.screen_width() || h != platform_.screen_height()) platform_.set_screen_size(w, h);
}

Platform* find_platform(const World& world) {
  auto* system = world.find_system<PlatformSystem>();
  return system ? &system->platform() : nullptr;
}

void ToastView::describe(TypeInfo<ToastView>& t) {
  t.field("panel", &ToastView::panel).field("label", &ToastView::label);
}

void ToastView::late_update() {
  Platform* platform = find_platform(world());
  const bool visible = platform && platform->toast_visible();
  // Touches the panel only when its state differs, not on every update.
  if (GameObject* p = panel.get(); p && p->active_self() != visible) p->set_active(visible);
  // The text is sent only when it changes. shown_ survives hiding, so raising the same text again
  // reactivates the panel without another message. Past the first test, platform and its toast are
  // known to exist.
  if (!visible || platform->toast()->text == shown_) return;
  shown_ = platform->toast()->text;
  if (GameObject* l = label.get()) l->send_message("set_text", shown_);
}

void register_platform_types(Registry& registry) {
  registry.add<ToastView>("ToastView");
}

}  // namespace engine
