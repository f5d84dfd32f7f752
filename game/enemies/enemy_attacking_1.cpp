/*
 * A soldier that finds its point container on waking, then, at start, looks up player and camera
 * before running to its attack point.
 */
#include "game/enemies/enemy_attacking_1.h"

#include "engine/core/world.h"
#include "game/common/names.h"

namespace game {

void enemy_attacking_1::awake() {
  find_container(names::tag::dest_pos);
}

void enemy_attacking_1::start() {
  find_player_and_camera();
  run_to_attack_point();
}

int enemy_attacking_1::draw_burst_length() {
  return world().random().range(5, 8);
}

void enemy_attacking_1::describe(engine::TypeInfo<enemy_attacking_1>& t) {
  describe_burst_attack(t);
  describe_spawn_id(t);
}

}  // namespace game
