#include "game/register_game_types.h"

namespace game {

void register_localisation_types(engine::Registry& /*registry*/) {}

}  // namespace game
