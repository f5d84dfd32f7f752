/*
 * Sets the rotation once, at start, from the horizontal offset to the environment object.
 */
#include "game/player/heli_static_movement.h"

#include "engine/core/world.h"
#include "game/common/names.h"

namespace game {

void heli_static_movement::start() {
  engine::quat facing = engine::quat_identity;
  if (engine::GameObject* env = world().find_with_tag(names::tag::env)) {
    engine::vec3 to = env->transform().position() - transform().position();
    to.y = 0;
    // With almost no horizontal offset there is no direction, so identity stays.
    if (glm::length(to) > 1e-3f) facing = engine::look_rotation(to);
  }
  transform().set_rotation(facing);
}

}  // namespace game
