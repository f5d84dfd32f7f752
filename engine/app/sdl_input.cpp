/*
 * Translates SDL events into calls on Input. feed_sdl_event picks a handler by event type; fingers
 * and the left mouse button both become touches, the mouse as finger 0, and positions are turned
 * into drawable pixels measured from the bottom left. Touch and mouse events that SDL synthesises
 * from the other device are dropped, so one press is not counted twice.
 */
#include "engine/app/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/input.h"

namespace engine {

namespace {

// SDL reports the mouse in window points; a high-density display has more pixels than points.
vec2 window_point(Uint32 window_id, float x, float y, glm::ivec2 size) {
  // Stays 1 when the window or its size is unknown. An 800x600 window with a 1600x1200 drawable
  // gives 2, so point (100, 50) becomes pixel (200, 1100).
  vec2 scale(1.0f);
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    if (SDL_Window* w = SDL_GetWindowFromID(window_id)) {
      int pw = 0, ph = 0;
      SDL_GetWindowSize(w, &pw, &ph);
      if (pw > 0 && ph > 0) scale = vec2(size) / vec2(pw, ph);
    }
  return {x * scale.x, float(size.y) - y * scale.y};
}

// Ids stay small and positive so they never meet the mouse's finger 0.
int finger_of(SDL_FingerID id) {
  // The mask keeps 30 bits, so the cast cannot go negative and adding 1 cannot overflow; SDL
  // finger 0 becomes 1.
  return int(id & 0x3fffffff) + 1;
}

void feed_finger(const SDL_TouchFingerEvent& f, Uint32 type, Input& input, glm::ivec2 size) {
  if (f.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's copy of the mouse: the mouse itself is finger 0
  // SDL gives finger positions as 0 to 1 of the window from the top left, hence the scaling and
  // the flipped y.
  const vec2 pos{f.x * float(size.x), (1.0f - f.y) * float(size.y)};
  const int finger = finger_of(f.fingerId);
  if (type == SDL_FINGERDOWN)
    input.touch_down(finger, pos);
  else if (type == SDL_FINGERMOTION)
    input.touch_move(finger, pos);
  else
    input.touch_up(finger, pos);
}

void feed_mouse_button(const SDL_MouseButtonEvent& b, Input& input, glm::ivec2 size) {
  if (b.which == SDL_TOUCH_MOUSEID) return;
  const vec2 pos = window_point(b.windowID, float(b.x), float(b.y), size);
  input.set_mouse_position(pos);
  // The other buttons still update the mouse position but make no touch.
  if (b.button != SDL_BUTTON_LEFT) return;
  if (b.type == SDL_MOUSEBUTTONDOWN)
    input.touch_down(0, pos);
  else
    input.touch_up(0, pos);
}

void feed_mouse_motion(const SDL_MouseMotionEvent& m, Input& input, glm::ivec2 size) {
  if (m.which == SDL_TOUCH_MOUSEID) return;
  const vec2 pos = window_point(m.windowID, float(m.x), float(m.y), size);
  input.set_mouse_position(pos);
  input.add_mouse_axes(vec2(float(m.xrel), -float(m.yrel)) * mouse_axis_scale);
  if (m.state & SDL_BUTTON_LMASK) input.touch_move(0, pos);
}

void cancel_touches(Input& input) {
  // Copied first, so touch_up never runs while raw_touches is being iterated.
  std::vector<Touch> live;
  for (const Touch& t : input.raw_touches())
    if (t.phase != TouchPhase::ended && t.phase != TouchPhase::canceled) live.push_back(t);
  for (const Touch& t : live) input.touch_up(t.finger_id, t.position, /*canceled=*/true);
}

}  // namespace

std::string sdl_key_name(int keycode) {
  std::string name = SDL_GetKeyName(SDL_Keycode(keycode));
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return name;
}

void feed_sdl_event(const SDL_Event& event, Input& input, glm::ivec2 window_size) {
  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      feed_finger(event.tfinger, event.type, input, window_size);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      feed_mouse_button(event.button, input, window_size);
      break;
    case SDL_MOUSEMOTION:
      feed_mouse_motion(event.motion, input, window_size);
      break;
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports reversed signs; this restores the usual direction.
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      input.add_wheel(flip * vec2(float(event.wheel.x), float(event.wheel.y)));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat) break;
      const std::string name = sdl_key_name(event.key.keysym.sym);
      if (name.empty()) break;
      if (event.type == SDL_KEYDOWN)
        input.key_down(name);
      else
        input.key_up(name);
      break;
    }
    case SDL_WINDOWEVENT:
      // Covers a mouse drag too, since finger 0 is a touch like the rest.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) cancel_touches(input);
      break;
    default:
      break;
  }
}

}  // namespace engine
