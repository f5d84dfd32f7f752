/*
 * Keeps the first instance's object alive and destroys the object of any later one until
 * reset_statics clears the flag.
 */
#include "game/menus/infinite_object.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace game {

void infinite_object::awake() {
  if (!objCreated) {
    world().keep_alive(game_object());
    objCreated = true;
  } else {
    world().destroy(game_object());
  }
}

}  // namespace game
