/*
 * Registers the spawn index and the operation that sets it under their names.
 */
#include "game/enemies/enemy_properties.h"

#include "engine/core/world.h"

namespace game {

void enemy_properties::describe(engine::TypeInfo<enemy_properties>& t) {
  t.field("my_id", &enemy_properties::my_id).operation("my_spawn_id", &enemy_properties::my_spawn_id);
}

}  // namespace game
