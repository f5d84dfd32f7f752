/*
 * Walks a soldier round a looping route with an idle pause at each point, until a hit or an alarm
 * passes it to its attack component. `next_pos_is` starts a leg, arrival in `update` starts the
 * idling, and the end of the idle animation requests the next point. Pauses, hits and reactions
 * share one wait machine, which follows a single named animator state until it ends and then
 * chooses the next step. `hand_over` closes the walk by disabling this component and enabling the
 * attack.
 */
#include "game/enemies/route_walker.h"

#include <string>

#include "engine/anim/animation_components.h"
#include "engine/core/world.h"
#include "game/common/names.h"
#include "game/common/shared_statics.h"
#include "game/common/ui_access.h"

namespace game {

namespace {
constexpr float kArrival = 0.2f;
constexpr int kArrivalFrames = 4;   // the arrival check runs when the counter exceeds this
constexpr float kIdleSpeed = 0.1f;  // "mover_speed" while idling
constexpr float kWalkSpeed = 0.2f;  // ... while walking
// Lies between the idle value 0.1 and the walking value 0.2, so a comparison tells them apart
// without testing floats for equality.
constexpr float kIdleBelow = 0.11f;
constexpr float kFirstRequestMin = 0.01f, kFirstRequestMax = 0.3f;
}  // namespace

engine::Animator* route_walker::animator() const {
  // Looked up on first use and kept; while none is found, each call searches again.
  if (!animator_) {
    if (engine::GameObject* o = anim_controller.get())
      animator_ = o->get_component_in_children<engine::Animator>();
    else
      animator_ = game_object().get_component_in_children<engine::Animator>();
  }
  return animator_.get();
}

void route_walker::set_float(std::string_view p, float v) const {
  if (engine::Animator* a = animator()) a->set_float(p, v);
}
void route_walker::set_bool(std::string_view p, bool v) const {
  if (engine::Animator* a = animator()) a->set_bool(p, v);
}
float route_walker::get_float(std::string_view p) const {
  engine::Animator* a = animator();
  return a ? a->get_float(p) : 0.f;
}

void route_walker::find_route_and_schedule() {
  if (engine::GameObject* wand = world().find_with_tag(names::tag::dest_wand)) {
    wandering_class_trans = wand->get_component<array_class_of_trans>();
    normal_pos_distributor = wand->get_component<position_distributor>();
  } else {
    log("route walker: no route table tagged dest_wand");
  }
  // The random delay spreads out the first steps of soldiers that start together.
  invoke(names::msg::request_for_next_pos, world().random().range(kFirstRequestMin, kFirstRequestMax));
}

void route_walker::request_for_next_pos() {
  const array_class_of_trans* table = wandering_class_trans.get();
  if (!table || my_spawn_id_is < 0 || std::size_t(my_spawn_id_is) >= table->class_of_trans_array.size() ||
      table->class_of_trans_array[std::size_t(my_spawn_id_is)].trasn.empty()) {
    // A soldier never given a spawn index (a wave's) has no route by design; a missing route for a
    // given index is a fault in the data.
    if (my_spawn_id_is >= 0) log("route walker: no route for spawn index " + std::to_string(my_spawn_id_is));
    return;
  }
  const std::vector<engine::ObjectRef>& route =
      table->class_of_trans_array[std::size_t(my_spawn_id_is)].trasn;
  // Advances before use and wraps: on a route of 3 points, 1 leads to 2 and 2 back to 0. A single
  // point gives 0 each time.
  switcher = switcher + 1 >= int(route.size()) ? 0 : switcher + 1;
  next_pos_is(route[std::size_t(switcher)], switcher);
}

void route_walker::next_pos_is(const engine::ObjectRef& point, int) {
  target_transform = point;
  set_float("mover_speed", kWalkSpeed);
  is_normal_moving = true;
}

void route_walker::update() {
  pre_update();
  if (!is_active_and_enabled()) return;  // the walk to a firing spot may hand over
  if (golden_effect_controller_statics::is_golden_bullet) return;
  // Undoes `stop_movement`: the walk resumes in the first update that runs after the golden shot
  // has ended.
  if (golden_bullet_start) {
    golden_bullet_start = false;
    is_normal_moving = true;
  }
  if (is_normal_moving) {
    if (engine::GameObject* target = target_transform.get()) {
      const engine::vec3 to = target->transform().position();
      step_towards(to, speed * world().delta_time());
      // Passes on every fifth walking frame, when the counter reaches 5; the steps between go
      // untested.
      if (++counter > kArrivalFrames) {
        counter = 0;
        if (glm::distance(transform().position(), to) < kArrival) {
          is_normal_moving = false;
          start_idling();
        }
      }
    } else {
      is_normal_moving = false;  // the point went away
    }
  }
  run_wait_machine();
}

void route_walker::step_towards(engine::vec3 target, float max_step) {
  face(target);
  transform().set_position(engine::move_towards(transform().position(), target, max_step));
}

void route_walker::face(engine::vec3 target) {
  // Upright: a soldier turns about its vertical axis only.
  const engine::vec3 at = transform().position();
  const engine::vec3 level{target.x, at.y, target.z};
  // A target straight above or below flattens onto the soldier's own position and gives no
  // direction to face.
  if (glm::distance(level, at) > 1e-4f) transform().look_at(level);
}

void route_walker::start_idling() {
  set_float("rand_idle", float(world().random().range(0, 3)));
  set_float("mover_speed", kIdleSpeed);
  wait_for(states[0]);
}

// Replaces any wait still pending, as only one state name is held. Both flags are needed: the
// animator may still be in its previous state, which must not be taken for the end of the new one.
void route_walker::wait_for(std::string_view state) {
  current_state_name = std::string(state);
  waiting_end_state = true;
  wait_for_anim_start = true;
}

void route_walker::run_wait_machine() {
  if (!waiting_end_state) return;
  if (wait_for_anim_start) {
    engine::Animator* a = animator();
    if (a && a->current_state_name() == current_state_name) wait_for_anim_start = false;
  }
  if (!wait_for_anim_start) check_end_state();
}

void route_walker::check_end_state() {
  engine::Animator* a = animator();
  if (!a || a->current_state_name() == current_state_name) return;
  // Cleared, and the name copied, before the branches run: a branch may call `wait_for`, which
  // raises the flag again and overwrites the name.
  waiting_end_state = false;
  const std::string ended = current_state_name;
  if (ended == states[0]) {  // idle
    set_float("mover_speed", kWalkSpeed);
    request_for_next_pos();
  } else if (ended == states[1]) {  // hit while walking
    set_bool("being_hit", false);
    if (!is_chukanna) play_first_reaction();
  } else if (ended == states[2]) {  // first reaction
    set_bool("being_react", false);
    hand_over();
  } else if (ended == states[3]) {  // hit while idling
    set_float("mover_speed", kWalkSpeed);
    set_bool("being_hit", false);
    hand_over();
  }
}

void route_walker::play_first_reaction() {
  is_chukanna = true;
  set_bool("being_react", true);
  // The draw gives 0, 1 or 2, so one reaction plays about a third of the time and the other the
  // rest.
  set_float("rand_reaction", world().random().range(0, 3) == 1 ? 1.f : 0.f);
  wait_for(states[2]);
}

void route_walker::hit_play_2() {
  // From here on `start_action_walker` and `alarm_stops_walk` ignore alarms, so they cannot cut
  // into the hit animation.
  is_hitted = true;
  if (is_normal_moving) {
    is_normal_moving = false;
    set_bool("being_hit", true);
    wait_for(states[1]);
  } else if (get_float("mover_speed") < kIdleBelow) {
    set_bool("being_hit", true);
    wait_for(states[3]);
  }
}

// A walking soldier stops and plays its first reaction, whose end hands over; an idling one hands
// over at once.
void route_walker::start_action_walker() {
  if (is_hitted) return;
  if (is_normal_moving) {
    is_normal_moving = false;
    if (!is_chukanna) play_first_reaction();
  } else if (get_float("mover_speed") < kIdleBelow) {
    set_float("mover_speed", kWalkSpeed);
    set_bool("running", true);
    set_bool("being_hit", false);
    hand_over();
  }
}

// False only after a hit. True also covers a soldier that was not walking, and unlike
// `start_action_walker` this starts no attack for an idling one.
bool route_walker::alarm_stops_walk() {
  if (is_hitted) return false;
  if (is_normal_moving) {
    is_normal_moving = false;
    if (!is_chukanna) play_first_reaction();
  }
  return true;
}

void route_walker::stop_movement() {
  is_normal_moving = false;
  golden_bullet_start = true;
}

void route_walker::hand_over() {
  set_enabled(false);
  enable_attack(names::type::enemy_attacking_1);
}

engine::Component* route_walker::copy_spawn_id(std::string_view type) {
  engine::Component* attack = game_object().get_component(type);
  if (attack) set_field(&game_object(), type, "my_spawn_id_is", my_spawn_id_is);
  return attack;
}

// The spawn index is copied before enabling, so the attack component already has it when it begins
// to run. False means the soldier has no component of that type.
bool route_walker::enable_attack(std::string_view type) {
  engine::Component* attack = copy_spawn_id(type);
  if (attack) attack->set_enabled(true);
  return attack != nullptr;
}

}  // namespace game
