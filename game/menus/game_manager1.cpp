/*
 * Puts the shared settings back to their initial zero and false values.
 */
#include "game/menus/game_manager1.h"

#include "engine/core/world.h"

namespace game {

void GameManager1::reset_statics() {
  music_volume = sound_volume = sensitivity_value = 0;
  revive_ads = make_weapon_selection = false;
}

}  // namespace game
