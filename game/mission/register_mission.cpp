#include "game/register_game_types.h"

namespace game {

void register_mission_types(engine::Registry& /*registry*/) {}

}  // namespace game
