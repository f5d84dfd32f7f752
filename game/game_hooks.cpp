#include "game/game_hooks.h"

#include "game/register_game_types.h"

namespace game {

engine::GameHooks make_game_hooks() {
  engine::GameHooks hooks;
  hooks.register_types = register_game_types;
  hooks.first_scene = "boot";
  return hooks;
}

}  // namespace game
