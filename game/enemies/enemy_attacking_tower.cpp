/*
 * Starts firing on the spot and moves on when a crouch ends and next_shoot_point() yields an
 * object; shoot_pos_int carries the place in the list from one crouch to the next.
 */
#include "game/enemies/enemy_attacking_tower.h"

#include "engine/core/world.h"

namespace game {

void enemy_attacking_tower::start() {
  world().set_parent(game_object(), nullptr, true);
  find_player_and_camera();
  start_attack();
}

int enemy_attacking_tower::draw_burst_length() {
  return world().random().range(2, 5);
}

engine::GameObject* enemy_attacking_tower::next_shoot_point() const {
  // A negative index, an empty list or an index past the end means there is nowhere to run.
  if (shoot_pos_int < 0 || size_t(shoot_pos_int) >= shoot_point.size()) return nullptr;
  return shoot_point[size_t(shoot_pos_int)].get();
}

void enemy_attacking_tower::on_last_pass_ended() {
  burst_attack::on_last_pass_ended();
  if (next_shoot_point())
    set_bool("hide", false);
  else
    set_bool("one_farme", true);
}

void enemy_attacking_tower::on_crouch_ended() {
  engine::GameObject* next = next_shoot_point();
  if (!next) {
    start_attack();
    set_bool("one_farme", true);
    return;
  }
  // The index moves on before the run and wraps: with two points, 0 becomes 1 and 1 becomes 0.
  shoot_pos_int = shoot_pos_int + 1 >= int(shoot_point.size()) ? 0 : shoot_pos_int + 1;
  start_running(next->ref());
}

void enemy_attacking_tower::describe(engine::TypeInfo<enemy_attacking_tower>& t) {
  describe_burst_attack(t);
  describe_spawn_id(t);
  t.field("shoot_point", &enemy_attacking_tower::shoot_point)
      .field("shoot_pos_int", &enemy_attacking_tower::shoot_pos_int);
}

}  // namespace game
