#include "game/register_game_types.h"

namespace game {

void register_player_types(engine::Registry& /*registry*/) {}

}  // namespace game
