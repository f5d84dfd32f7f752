#include "game/player/bird_movement_1.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/world.h"
#include "game/common/hierarchy.h"
#include "game/common/names.h"
#include "game/common/shared_statics.h"
#include "game/mission/game_manager.h"
#include "game/mission/tutorial.h"
#include "game/player/duck_manager.h"
#include "game/player/speed_giver.h"

namespace game {

namespace {
// The level's own circuit (inside the environment) wins over one the scene may hold for every level.
engine::GameObject* circuit_container(engine::World& w, std::string_view tag) {
  std::vector<engine::GameObject*> all = w.find_all_with_tag(tag);
  engine::GameObject* env = w.find_with_tag(names::tag::env);
  for (engine::GameObject* c : all)
    if (env && c->transform().is_child_of(env->transform())) return c;
  return all.empty() ? nullptr : all.front();
}
}  // namespace

void bird_flight::start_flight(std::string_view container_tag, bool announce_points) {
  heading_ = course_ = engine::euler(0, engine::to_euler(transform().rotation()).y, 0);
  // The door opens on the battlefield from the first frame on.
  if (std::optional<engine::quat> door = door_facing()) heading_ = *door;
  way_points.clear();
  engine::GameObject* container = circuit_container(world(), container_tag);
  if (!container) {
    log("heli_wandering_pos Container Could not found");
    return;
  }
  each_in_tree(*container, [&](engine::GameObject& o) { way_points.push_back(o.ref()); });
  // Entry 0 is never flown to: a circuit needs at least one waypoint under its container.
  if (way_points.size() < 2) {
    log("heli_wandering_pos Container has no waypoint");
    return;
  }
  choose_next_point(announce_points);
}

void bird_flight::choose_next_point(bool announce_points) {
  if (way_points.size() < 2) return;
  if (++rand_pt >= int(way_points.size())) rand_pt = 1;
  current_pt = rand_pt;
  engine::GameObject* point = way_points[size_t(rand_pt)].get();
  if (point) current_target = point->transform().position();
  is_moving = true;
  duck_for(point ? point->get_component<speed_giver>() : nullptr);
  engine::GameObject* env = world().find_with_tag(names::tag::env);
  if (!env) {
    log("Bird_Movement_1 ::: Not able to get env");
    return;
  }
  if (announce_points) env->send_message(names::msg::show_enemy);
  const speed_giver* giver = point ? point->get_component<speed_giver>() : nullptr;
  if (!giver) {
    can_alert_local = can_fail_level_local = false;
    return;
  }
  if (giver->interjection_point) {
    chasing_speed = giver->speed;
    if (increase_speed_bool) {
      increase_speed_bool = false;
      env->send_message(names::msg::show_enemy);
    }
  } else if (!increase_speed_bool) {
    chasing_speed = giver->speed;
  }
  can_alert_local = giver->can_alert;
  can_fail_level_local = giver->can_fail_level;
}

void bird_flight::duck_for(const speed_giver* point) {
  const bool duck = point && point->duck_point;
  DuckManager* ducker = game_object().get_component<DuckManager>();
  if (!ducker || duck == ducked_for_point_ || ducker->canUpdateRun) return;
  ducked_for_point_ = duck;
  if (ducker->isDucking != duck) ducker->DuckBehavior();
}

void bird_flight::fly(bool announce_points) {
  if (golden_effect_controller_statics::is_golden_bullet || tutorial::is_tut_running || !is_moving) return;
  const float dt = world().delta_time();
  steer(dt);
  const engine::vec3 at = engine::move_towards(transform().position(), current_target, chasing_speed * dt);
  transform().set_position(at);
  const float d = glm::distance(at, current_target);
  // Any arrival counts, the periodic one within the radius or an exact one between checks: an alert
  // or fail point must never be passed over because the craft reached it on the wrong frame.
  if (++frame_counter >= kArrivalCheckFrames) {
    frame_counter = 0;
    if (d <= arrival_radius) arrive(announce_points);
  } else if (d == 0) {
    arrive(announce_points);
  }
}

void bird_flight::steer(float dt) {
  engine::vec3 to = current_target - transform().position();
  to.y = 0;  // the craft stays level, so the view's up-and-down limits mean the same everywhere
  if (glm::length(to) > 1e-4f) {
    const float yaw_before = engine::to_euler(course_).y;
    course_ = engine::slerp(course_, engine::look_rotation(to), damping * dt);
    const float turn = engine::delta_angle(yaw_before, engine::to_euler(course_).y);
    const float turn_rate = dt > 0 ? turn / dt : 0;
    // Lean into the turn: a right turn (yaw growing) lowers the right side.
    const float lean = std::clamp(-turn_rate * bank_per_turn_rate, -bank_angle, bank_angle);
    bank_ = engine::move_towards(bank_, lean, 2 * bank_angle * dt + 1e-6f);
  }
  const std::optional<engine::quat> door = door_facing();
  heading_ = door ? engine::slerp(heading_, *door, damping * dt) : course_;
  transform().set_rotation(heading_);
  // The body leans about the line of flight, whichever way its door faces.
  if (engine::GameObject* body = bank_model.get()) {
    const engine::quat course_in_craft = glm::inverse(heading_) * course_;
    body->transform().set_local_rotation(course_in_craft * engine::euler(0, 0, bank_) *
                                         glm::inverse(course_in_craft));
  }
}

std::optional<engine::quat> bird_flight::door_facing() {
  engine::GameObject* env = world().find_with_tag(names::tag::env);
  if (!env) return std::nullopt;
  engine::vec3 to = env->transform().position() - transform().position();
  to.y = 0;
  if (glm::length(to) < 1e-3f) return std::nullopt;
  return engine::look_rotation(to);
}

void bird_flight::arrive(bool announce_points) {
  is_moving = false;
  engine::World& w = world();
  if (can_fail_level_local)
    if (engine::GameObject* gui = w.find_with_tag(names::tag::ingamegui))
      gui->send_message(names::msg::game_lost_called);
  if (can_alert_local)
    for (engine::GameObject* soldier : w.find_all_with_tag(names::tag::enemy_soldier))
      soldier->send_message(names::msg::start_action);
  choose_next_point(announce_points);
}

void bird_movement_1::start() {
  // A level with a boat lane sails it instead: the gunship carries both flights.
  engine::World& w = world();
  engine::GameObject* env = w.find_with_tag(names::tag::env);
  engine::GameObject* lane = w.find_with_tag(names::tag::boat_wandering_pos);
  engine::Component* boat = game_object().get_component<bird_movement_Boat>();
  if (boat && env && lane && lane->transform().is_child_of(env->transform())) {
    set_enabled(false);
    boat->set_enabled(true);
    return;
  }
  start_flight(names::tag::heli_wandering_pos, true);
}

void bird_movement_Boat::start() {
  start_flight(names::tag::boat_wandering_pos, false);
}

void bird_movement_Boat::update() {
  if (GameManager::level_no == 1) return;
  fly(false);
}

}  // namespace game
