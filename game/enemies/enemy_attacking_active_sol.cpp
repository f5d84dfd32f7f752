/*
 * Sends a scene-placed soldier into battle: awake looks up the container of attack points,
 * on_enable detaches the object, and start finds the player and camera before the run begins.
 */
#include "game/enemies/enemy_attacking_active_sol.h"

#include "engine/core/world.h"
#include "game/common/names.h"

namespace game {

void enemy_attacking_active_sol::awake() {
  find_container(names::tag::dest_pos_active);
}

void enemy_attacking_active_sol::on_enable() {
  world().set_parent(game_object(), nullptr, true);
}

void enemy_attacking_active_sol::start() {
  find_player_and_camera();
  run_to_attack_point();
}

int enemy_attacking_active_sol::draw_burst_length() {
  // The upper end is excluded, so this draws 5 to 14.
  return world().random().range(5, 15);
}

void enemy_attacking_active_sol::describe(engine::TypeInfo<enemy_attacking_active_sol>& t) {
  describe_single_shot_attack(t);
  t.operation("start_action", &enemy_attacking_active_sol::start_action);
}

}  // namespace game
