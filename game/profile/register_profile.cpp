#include "game/register_game_types.h"

namespace game {

void register_profile_types(engine::Registry& /*registry*/) {}

}  // namespace game
