/*
 * Takes one vehicle through driving, halting and firing, with its destruction handled alongside.
 * `start` looks up the tagged point containers, picks an end point and gives the navigation agent
 * its goal; `update` measures the straight distance left and, once near enough, stops the agent
 * and messages the gun. Blows pass through `damage`, which calls `explode` when the health is used
 * up, though `explode` can also be called directly. `is_moving` gates the drive and `is_destroyed`
 * the end.
 */
#include "game/enemies/humvee_controller.h"

#include "engine/core/world.h"
#include "game/common/names.h"
#include "game/mission/class_of_trans.h"
#include "game/mission/game_manager.h"

namespace game {

namespace {
const class_of_trans* points_of(const engine::ObjectRef& container) {
  const engine::GameObject* c = container.get();
  return c ? c->get_component<class_of_trans>() : nullptr;
}
int count_of(const engine::ObjectRef& container) {
  const class_of_trans* l = points_of(container);
  return l ? int(l->trasn.size()) : 0;
}
}  // namespace

void humvee_controller::start() {
  is_destroyed = false;
  engine::World& w = world();
  start_pos_script = w.find_with_tag(names::tag::humvee_spawn_pos);
  end_pos_script = w.find_with_tag(names::tag::humvee_end_pos);
  max_start_pos = count_of(start_pos_script);
  max_end_pos = count_of(end_pos_script);
  agent = game_object().get_component<engine::NavMeshAgent>();
  // Leaving here keeps `is_moving` false, so `update` does nothing and the gun gets no order to
  // fire.
  if (max_end_pos == 0) {
    log("humvee_controller: no humvee_end_pos point to drive to");
    return;
  }
  // An index of -1 or past the end draws at random: with 3 points, 1 takes point 1, while 3 draws
  // from 0 to 2.
  const int end = my_pos_id == -1 || my_pos_id >= max_end_pos ? w.random().range(0, max_end_pos) : my_pos_id;
  // The container cannot be null here: a missing one would have given a count of 0.
  const engine::GameObject* point = points_of(end_pos_script)->trasn[size_t(end)].get();
  if (!point) {
    log("humvee_controller: humvee_end_pos point " + std::to_string(end) + " is missing");
    return;
  }
  target_point = point->transform().position();
  if (engine::NavMeshAgent* a = agent.get()) {
    a->set_destination(target_point);
    a->set_speed(w.random().range(kMinSpeed, kMaxSpeed));
  }
  is_moving = true;
  stopping_distance = float(w.random().range(kMinStop, kMaxStop));
}

void humvee_controller::update() {
  if (!is_moving || ++counter < kArrivalCheckFrames) return;
  counter = 0;
  if (glm::distance(transform().position(), target_point) > stopping_distance) return;
  if (engine::NavMeshAgent* a = agent.get()) a->stop();
  is_moving = false;
  if (engine::GameObject* gun = weapon.get()) gun->send_message(names::msg::start_firing);
}

void humvee_controller::explode() {
  if (is_destroyed) return;
  // Raised before the counters, so a second blast on the same vehicle neither counts nor leaves
  // another wreck.
  is_destroyed = true;
  ++GameManager::humvee_destroyed;
  ++run_destroyed;
  if (engine::GameObject* wreck = destroyed_car.get())
    world().instantiate(*wreck, transform().position(), transform().local_rotation());
  world().destroy(game_object());
}

void humvee_controller::damage(int amount) {
  if (is_destroyed) return;
  total_health -= amount;
  // Exactly 0 survives: from 100, a blow of 100 leaves it standing and 1 more destroys it.
  if (total_health >= 0) return;
  if (engine::GameObject* blast = air_strike_explosion.get())
    world().instantiate(*blast, transform().position(), engine::quat_identity);
  explode();
}

void humvee_controller::describe(engine::TypeInfo<humvee_controller>& t) {
  using H = humvee_controller;
  t.field("my_pos_id", &H::my_pos_id)
      .field("stopping_distance", &H::stopping_distance)
      .field("total_health", &H::total_health)
      .field("weapon", &H::weapon)
      .field("destroyed_car", &H::destroyed_car)
      .field("air_strike_explosion", &H::air_strike_explosion)
      .operation("set_spawn_id", &H::set_spawn_id)
      .operation("explode", &H::explode)
      .operation("damage", &H::damage)
      .operation("damage_is", &H::damage_is);
}

}  // namespace game
