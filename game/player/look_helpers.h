#pragma once
// What the look components and the gun model share: the screen size, the hand-shake and the walking bob.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

// The screen in pixels (the reference 1280x720 without a platform).
engine::vec2 screen_size(const engine::World& world);

// The hand-shake both look components add: offsets drift a hundredth of the way each frame towards a
// random cosine/sine wobble.
void update_hand_shake(engine::World& world, float noise_x, float noise_y, float& dx, float& dy);

// The walking bob both the camera and the gun model follow: a figure-of-eight offset at time `t`.
engine::vec3 walk_bob(float amp, float freq, float t);

}  // namespace game
