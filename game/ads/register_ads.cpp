#include "game/register_game_types.h"

namespace game {

void register_ads_types(engine::Registry& /*registry*/) {}

}  // namespace game
