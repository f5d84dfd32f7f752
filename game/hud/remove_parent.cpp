/*
 * Both start methods clear the parent, which leaves the object without one.
 */
#include "game/hud/remove_parent.h"

#include "engine/core/transform.h"

namespace game {

void remove_parent::start() {
  transform().set_parent(nullptr);
}

void disbale_parent::start() {
  transform().set_parent(nullptr);
}

}  // namespace game
