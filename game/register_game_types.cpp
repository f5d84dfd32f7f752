/*
 * Runs the registration function of each subsystem in turn on the same registry; a new subsystem
 * needs its call added here to have its types registered.
 */
#include "game/register_game_types.h"

namespace game {

void register_game_types(engine::Registry& registry) {
  register_profile_types(registry);
  register_mission_types(registry);
  register_hud_types(registry);
  register_player_types(registry);
  register_enemies_types(registry);
  register_menus_types(registry);
  register_localisation_types(registry);
  register_audio_types(registry);
  register_ads_types(registry);
  register_devtools_types(registry);
}

}  // namespace game
