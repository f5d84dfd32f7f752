#include "game/register_game_types.h"

namespace game {

void register_menus_types(engine::Registry& /*registry*/) {}

}  // namespace game
