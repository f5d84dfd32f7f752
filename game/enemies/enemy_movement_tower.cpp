/*
 * Takes a soldier from the alarm to its tower attack component. start_action either enables the
 * attack at once or, when there is a firing spot, sets `move`, after which pre_update walks there
 * and enables the attack on arrival.
 */
#include "game/enemies/enemy_movement_tower.h"

#include "engine/core/world.h"
#include "game/common/names.h"

namespace game {

namespace {
constexpr float kFiringSpotReached = 5;
}

void enemy_movement_tower::start() {
  transform().set_parent(nullptr, true);
  // A paratrooper waits for start_action to be called from outside; the others begin immediately.
  if (!is_para) start_action();
}

void enemy_movement_tower::start_action() {
  if (!alarm_stops_walk()) return;
  set_bool("being_hit", false);
  engine::Component* attack = game_object().get_component(names::type::enemy_attacking_tower);
  if (!attack) return;
  // With no spot there is nothing to walk to, so the attack is enabled here and `move` stays
  // false.
  if (!pos_to_shoot) {
    enable_attack(names::type::enemy_attacking_tower);
    return;
  }
  set_bool("running", true);
  move = true;
  copy_spawn_id(names::type::enemy_attacking_tower);  // it is enabled at the firing spot
}

void enemy_movement_tower::pre_update() {
  if (!move) return;
  engine::GameObject* spot = pos_to_shoot.get();
  if (!spot) return;
  const engine::vec3 to = spot->transform().position();
  step = speed * world().delta_time();
  step_towards(to, step);
  // Arrival counts from 5 units away, so the soldier stops short of the spot. Clearing `move` and
  // disabling this component ends the walk.
  if (glm::distance(transform().position(), to) < kFiringSpotReached) {
    move = false;
    if (engine::Component* attack = game_object().get_component(names::type::enemy_attacking_tower))
      attack->set_enabled(true);
    set_enabled(false);
  }
}

void enemy_movement_tower::hand_over() {
  enable_attack(names::type::enemy_attacking_tower);  // this component stays enabled
}

void enemy_movement_tower::describe(engine::TypeInfo<enemy_movement_tower>& t) {
  describe_route_walker(t);
  t.field("pos_to_shoot", &enemy_movement_tower::pos_to_shoot)
      .field("is_para", &enemy_movement_tower::is_para)
      .operation("start_action", &enemy_movement_tower::start_action);
}

}  // namespace game
