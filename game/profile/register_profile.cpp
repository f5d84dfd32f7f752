/*
 * Registers the profile folder's one component, game_data, by name.
 */
#include "game/profile/game_data.h"
#include "game/register_game_types.h"

namespace game {

void register_profile_types(engine::Registry& registry) {
  registry.add<game_data>("game_data");
}

}  // namespace game
