/*
 * Subtracts damage from the object's health and destroys it once none is left; reaching exactly
 * zero is enough.
 */
#include "game/enemies/enemy_damage_manager.h"

#include "engine/core/world.h"

namespace game {

void enemy_damage_manager::damage_is(float amount) {
  total_health -= amount;
  if (total_health <= 0) world().destroy(game_object());
}

void enemy_damage_manager::describe(engine::TypeInfo<enemy_damage_manager>& t) {
  t.field("total_health", &enemy_damage_manager::total_health)
      .operation("damage_is", &enemy_damage_manager::damage_is);
}

}  // namespace game
