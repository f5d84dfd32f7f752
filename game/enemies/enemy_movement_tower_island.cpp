/*
 * Answers the alarm without walking: clears the hit flag, disables itself and enables the tower
 * attack.
 */
#include "game/enemies/enemy_movement_tower_island.h"

#include "game/common/names.h"

namespace game {

void enemy_movement_tower_island::start_action() {
  if (!alarm_stops_walk()) return;
  set_bool("being_hit", false);
  set_enabled(false);
  enable_attack(names::type::enemy_attacking_tower);
}

}  // namespace game
