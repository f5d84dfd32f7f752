/*
 * Looks up the container of attack points in awake, then in start finds the player and camera
 * before running there.
 */
#include "game/enemies/enemy_attacking_wave.h"

#include "game/common/names.h"

namespace game {

void enemy_attacking_wave::awake() {
  find_container(names::tag::dest_pos);
}

void enemy_attacking_wave::start() {
  find_player_and_camera();
  run_to_attack_point();
}

void enemy_attacking_wave::describe(engine::TypeInfo<enemy_attacking_wave>& t) {
  describe_single_shot_attack(t);
  describe_spawn_id(t);
}

}  // namespace game
