/*
 * Drives a soldier from its run to an attack point through shooting passes and a crouch. Each
 * update moves a running soldier, then serves the one pending wait on a named animation state:
 * wait_for arms it, firing_window runs once the state is entered, and check_end_state picks the
 * next step when the state is left. Derived classes decide what a pass fires and how long an
 * attack lasts. The spawn index and the container have to be set before run_to_attack_point, which
 * reads both.
 */
#include "game/enemies/soldier_attack.h"

#include <cmath>

#include "engine/anim/animation_components.h"
#include "engine/core/world.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/common/shared_statics.h"
#include "game/enemies/enemy_bullet_mover.h"
#include "game/profile/game_data.h"

namespace game {

namespace {
constexpr int kPlayerShotEvery = 5;  // every fifth bullet of a soldier flies at the player exactly
constexpr std::string_view kShooting = "shooting_state", kCrouch = "crouch_state", kHit = "hit_state";

bool golden_shot_in_flight() {
  return golden_effect_controller_statics::is_golden_bullet;
}
}  // namespace

// ---------------------------------------------------------------- shared machine

engine::Animator* soldier_attack::animator() const {
  if (!animator_) {
    engine::GameObject* o = anim_controller.get();
    // Kept after the first success and looked up again while empty. Without an Animator in_state
    // stays false, so an armed wait never moves on.
    animator_ = (o ? *o : game_object()).get_component_in_children<engine::Animator>();
  }
  return animator_.get();
}

void soldier_attack::set_bool(std::string_view p, bool v) const {
  if (engine::Animator* a = animator()) a->set_bool(p, v);
}
bool soldier_attack::get_bool(std::string_view p) const {
  engine::Animator* a = animator();
  return a && a->get_bool(p);
}
bool soldier_attack::in_state(std::string_view state) const {
  engine::Animator* a = animator();
  return a && a->current_state_is(state);
}

void soldier_attack::find_container(std::string_view tag) {
  if (engine::GameObject* c = world().find_with_tag(tag))
    attacking_pos_class = c->get_component<dest_positions>();
}

void soldier_attack::find_player_and_camera() {
  player_transform = engine::ObjectRef(world().find_with_tag(names::tag::Player));
  cam_transform = engine::ObjectRef(world().find_with_tag(names::tag::MainCamera));
}

void soldier_attack::run_to_attack_point() {
  engine::ObjectRef point;
  if (const dest_positions* container = attacking_pos_class.get())
    point = container->attack_point(my_spawn_id_is);
  else
    log("soldier attack: no attack-point container");
  if (point.get())
    start_running(point);
  else
    start_attack();  // nowhere to run: fight from here
}

void soldier_attack::start_running(const engine::ObjectRef& target) {
  target_transform = target;
  is_running = true;
  set_bool("running", true);
  if (engine::Animator* a = animator()) a->set_float(names::key::rand_running, 0);
  on_start_running();
}

void soldier_attack::start_attack() {
  is_running = false;
  max_shooting_allowed = draw_burst_length();
  set_bool("hide", true);
  set_bool("attack", true);
  set_bool("shoot", true);
  wait_for(kShooting);
  face_player();
}

void soldier_attack::wait_for(std::string_view state) {
  // Only one wait exists at a time; arming a new one replaces whatever was awaited.
  current_state_name = state;
  waiting_end_state = true;
  wait_for_anim_start = true;
}

void soldier_attack::update() {
  if (stops_when_mission_ended() && game_data::is_game_end) return;
  // A golden shot pauses the run but not the animation wait below.
  if (is_running && !golden_shot_in_flight()) run_step();
  run_wait_machine();
}

void soldier_attack::run_step() {
  engine::GameObject* target = target_transform.get();
  if (!target) {  // the point went away: attack from here
    start_attack();
    return;
  }
  const engine::vec3 goal = target->transform().position();
  transform().set_position(engine::move_towards(transform().position(), goal, speed * world().delta_time()));
  face(goal);
  // Counts 1 to 4 return early, so the distance is tested on every fifth running step.
  if (++counter <= kArrivalFrames) return;
  counter = 0;
  if (glm::distance(transform().position(), goal) <= kArrival) start_attack();
}

void soldier_attack::run_wait_machine() {
  if (!waiting_end_state) return;
  if (wait_for_anim_start) {
    // firing_window runs for whichever state is awaited, crouch and hit included, and has to clear
    // wait_for_anim_start itself; until then the end of the state is not looked for.
    if (in_state(current_state_name)) firing_window();
    return;
  }
  check_end_state();
}

void soldier_attack::check_end_state() {
  if (in_state(current_state_name)) return;
  waiting_end_state = false;
  if (current_state_name == kShooting) {
    // With max_shooting_allowed at 5, passes 1 to 5 rearm the wait and the sixth makes 6 > 5,
    // which ends the attack with a crouch.
    if (++shoot_counter > max_shooting_allowed) {
      shoot_counter = 0;
      set_bool("shoot", false);
      on_last_pass_ended();
      set_bool("attack", false);
      wait_for(kCrouch);
    } else {
      wait_for(kShooting);
    }
  } else if (current_state_name == kCrouch) {
    on_crouch_ended();
  } else if (current_state_name == kHit) {
    is_running = true;
    set_bool("being_hit", false);
  }
}

void soldier_attack::play_hit_2() {
  set_bool("being_hit", true);
  // A shooting soldier keeps its current wait and only raises the flag for kHitFlag seconds. A
  // second hit during a run's hit pause also lands here, since is_running is already off, so the
  // wait that resumes the run survives.
  if (!is_running) {
    invoke(names::msg::make_hit_false, kHitFlag);
    return;
  }
  is_running = false;
  wait_for(kHit);
}

void soldier_attack::make_hit_false() {
  set_bool("being_hit", false);
}

// Upright soldiers turn about the vertical only.
void soldier_attack::face(engine::vec3 point) {
  engine::vec3 d = point - transform().position();
  d.y = 0;
  // With the point straight above, below or at the soldier no heading is left, so the old rotation
  // stays.
  if (glm::dot(d, d) > 1e-8f) transform().set_rotation(engine::look_rotation(d));
}

void soldier_attack::face_player() {
  if (engine::GameObject* p = player_transform.get()) face(p->transform().position());
}

engine::vec3 soldier_attack::camera_position() const {
  if (engine::GameObject* c = cam_transform.get()) return c->transform().position();
  if (engine::GameObject* p = player_transform.get()) return p->transform().position();
  return engine::vec3(0);
}

void soldier_attack::fire_bullet(engine::vec3 aim) {
  engine::GameObject* prefab = bullet_prefab.get();
  if (!prefab) return;
  engine::GameObject* from = bullet_fire_pos.get();
  const engine::Transform& at = from ? from->transform() : transform();
  // Bullets 5, 10, 15 and so on swap the given aim for the player's position; with no player the
  // given aim stands.
  if (++bullet_count % kPlayerShotEvery == 0)
    if (engine::GameObject* p = player_transform.get()) aim = p->transform().position();
  engine::GameObject& bullet = world().instantiate(*prefab, at.position(), at.rotation());
  if (auto* mover = bullet.get_component<enemy_bullet_mover>()) mover->target = aim;
  send_to_tag(world(), names::tag::interactive_sound, names::msg::play_fire_sound);
}

// ---------------------------------------------------------------- bursts

void burst_attack::choose_aim_point() {
  engine::Random& rng = world().random();
  const int m = max_shooting_allowed;
  temp_pos = camera_position() + engine::vec3(rng.range(-m, m), rng.range(-m, m), 0);
}

void burst_attack::firing_window() {
  // Counts frames spent in the state: with a limit of 5, temp climbs to 6 over six frames and the
  // seventh closes the window. A bullet fired in that frame already uses the new aim point.
  if (temp > max_shooting_allowed) {
    choose_aim_point();
    wait_for_anim_start = false;
    temp = 0;
  } else {
    ++temp;
  }
  // temp_pos starts at the origin, so the very first window needs an aim before it can fire.
  if (pos_bool) {
    choose_aim_point();
    pos_bool = false;
  }
  if (wait) {
    // Spent even during a golden shot, so that bullet is dropped, not saved up.
    wait = false;
    face_player();
    if (!golden_shot_in_flight()) {
      if (engine::Animator* a = animator()) a->set_speed(kBurstPlaybackSpeed);
      fire_bullet(temp_pos);
      if (muzzle.get()) {
        stop_routine("muzzle_flash");  // each shot keeps the flash lit for its own moment
        start_routine(flash_muzzle(muzzle_flash_seconds()), "muzzle_flash");
      }
    }
  }
  invoke(names::msg::true_bool, kTrueBoolDelay);
}

engine::Routine burst_attack::flash_muzzle(float seconds) {
  if (engine::GameObject* m = muzzle.get()) m->set_active(true);
  co_await engine::wait_seconds(seconds);
  if (engine::GameObject* m = muzzle.get()) m->set_active(false);
}

void burst_attack::true_bool() {
  // Calls still pending when the last pass ends find "attack" off and cannot rearm the firing.
  if (get_bool("attack")) wait = true;
}

// ---------------------------------------------------------------- single shots

void single_shot_attack::firing_window() {
  // Cleared first, so the next frame looks for the end of the state and a pass gets one bullet at
  // most.
  wait_for_anim_start = false;
  // Crouch and hit waits come through here too and must not fire.
  if (!in_state(kShooting)) return;
  face_player();
  if (golden_shot_in_flight()) return;
  engine::Random& rng = world().random();
  // f in [-1.5, 0.5): the random source includes its upper end, which is left out here.
  const float f = std::min(rng.range(-1.5f, 0.5f), std::nextafter(0.5f, -1.f));
  fire_bullet(camera_position() + engine::vec3(rng.range(-2, 2), f, 0));
}

}  // namespace game
