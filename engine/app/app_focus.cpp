/*
 * Turns SDL window events into focus and pause flags and tells the world only when one of them
 * flips.
 */
#include "engine/app/app_focus.h"

#include <SDL.h>

#include "engine/core/world.h"

namespace engine {

void AppFocus::feed(const SDL_Event& event, World& world) {
  if (event.type != SDL_WINDOWEVENT) return;
  bool focused = focused_;
  bool paused = paused_;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused = false;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      paused = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      paused = false;
      break;
    default:
      return;
  }
  // The member is assigned while the argument is evaluated, so focused() already gives the new
  // value when the world is notified.
  if (focused != focused_) world.notify_application_focus(focused_ = focused);
  if (paused != paused_) world.notify_application_pause(paused_ = paused);
}

}  // namespace engine
