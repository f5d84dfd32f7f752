/*
 * Small per-frame maths for the view and the gun: screen size, a damped random tremor and a
 * walking offset.
 */
#include "game/player/look_helpers.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_system.h"

namespace game {

engine::vec2 screen_size(const engine::World& w) {
  if (engine::Platform* p = engine::find_platform(w))
    return {float(p->screen_width()), float(p->screen_height())};
  return {1280, 720};
}

void update_hand_shake(engine::World& world, float noise_x, float noise_y, float& dx, float& dy) {
  constexpr float divisor = 100;
  const float ts = world.time().time_scale;
  const float t = float(world.time().time);
  const float r = float(world.random().range(-10, 10));
  const float r2 = float(world.random().range(-10, 10));
  dx += ts * ((noise_x * std::cos(t) * r / 5 - dx) / divisor);
  dy += ts * ((noise_y * std::sin(t) * r2 / 5 - dy) / divisor);
}

// The vertical term runs at twice the sideways rate.
engine::vec3 walk_bob(float amp, float freq, float t) {
  return {amp * std::sin(freq * t * 5) * 0.2f, amp * std::cos(freq * t * 10) * 0.3f, 0};
}

}  // namespace game
