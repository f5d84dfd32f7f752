/*
 * Recomputes the sky angle from world time instead of adding steps.
 */
#include "game/mission/sky_box_rotation.h"

#include <functional>

#include "engine/core/world.h"

namespace game {

void sky_box_rotation::update() {
  world().render_settings().sky.rotation = float(world().time().time) * speed;
}

}  // namespace game
