#include "game/enemies/enemy_movement_tower_island.h"

#include "game/common/names.h"

namespace game {

void enemy_movement_tower_island::start_action() {
  if (is_hitted) return;
  if (is_normal_moving) {
    is_normal_moving = false;
    if (!is_chukanna) play_first_reaction();
  }
  set_bool("being_hit", false);
  set_enabled(false);
  enable_attack(names::type::enemy_attacking_tower);
}

}  // namespace game
