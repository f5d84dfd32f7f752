/*
 * Places the player at the level's start point and exposes the level's positions and flags as
 * registered fields. Other components read those fields; enemy_spawner, for one, takes the length
 * of array_enemy_pos.
 */
#include "game/mission/array_start_pos.h"

#include "engine/core/world.h"
#include "game/common/names.h"

namespace game {

void array_start_pos::awake() {
  engine::GameObject* player = world().find_with_tag(names::tag::Player);
  engine::GameObject* start = player_start_pos.get();
  // If either object is missing, the player stays where it is.
  if (player && start) player->transform().set_position(start->transform().position());
}

void array_start_pos::describe(engine::TypeInfo<array_start_pos>& t) {
  t.field("array_enemy_pos", &array_start_pos::array_enemy_pos)
      .field("level_elements", &array_start_pos::level_elements)
      .field("player_start_pos", &array_start_pos::player_start_pos)
      .field("is_static", &array_start_pos::is_static)
      .field("should_not_fog", &array_start_pos::should_not_fog)
      .field("cameraPath", &array_start_pos::cameraPath)
      .field("gizmoToFollow", &array_start_pos::gizmoToFollow);
}

}  // namespace game
