/*
 * Runs the golden shot as a timed interpolation rather than as physics. awake sets up the slowed,
 * frozen scene, start measures the flight time and notes the starting point, and update does
 * nothing until start_moving raises its flag. The target point and object have to be set before
 * the flight ends, because finish reads the object to deal the kill. finish then restores time and
 * the scope and hands the camera over; the shared flag stays set until that camera arrives, or is
 * cleared here if there is no camera.
 */
#include "game/player/golden_effect_controller.h"

#include <algorithm>

#include "engine/anim/animation_components.h"
#include "engine/core/world.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/player/bullet_manager.h"

namespace game {

namespace {
constexpr const char* kCamClip = "cam_anim1";
}  // namespace

void golden_effect_controller::awake() {
  engine::World& w = world();
  for (engine::GameObject* soldier : w.find_all_with_tag(names::tag::enemy_soldier))
    w.send_message(*soldier, names::msg::golden_shot_stop_navmesh_agent);
  w.set_time_scale(0.5f);
  is_golden_bullet = true;
  if (engine::GameObject* panel = w.find_with_tag(names::tag::zoom_panel)) {
    // The reference is kept because finish shows this same panel again, and a lookup by tag might
    // not find it while it is inactive.
    zoom_panel = panel->ref();
    panel->set_active(false);
  }
}

void golden_effect_controller::start() {
  send_to_tag(world(), names::tag::interactive_sound, names::msg::play_golden_shot);
  if (engine::Animation* anim = camera_animation()) {
    // A missing clip would make the flight instant; the default duration stands in for it.
    if (const float length = anim->length(kCamClip); length > 0) time_of_lerper = length / kCamClipToFlight;
    // A clip of 2.9 s gives a flight time of 2.9 / 14.5 = 0.2 s.
    anim->play(kCamClip);
    anim->set_speed(kCamClip, kCamClipSpeed);
  } else {
    log("golden bullet has no camera animation");
  }
  start_position = transform().position();
}

void golden_effect_controller::update() {
  engine::World& w = world();
  // Paused time must not advance the flight, and before start_moving the bullet waits in place.
  if (w.time().time_scale <= 0 || !start_movement) return;
  const float dt = w.delta_time();
  // speed_lerper is the fraction of the path flown: with the default 0.25 s, a 0.05 s step adds
  // 0.2, so five such steps complete it.
  speed_lerper += dt / time_of_lerper;
  w.set_time_scale(engine::move_towards(w.time().time_scale, kSlowestTimeScale, 0.5f * dt));
  // The fraction is capped at 1, so a long last frame puts the bullet on the target and not past
  // it.
  transform().set_position(engine::lerp(start_position, final_target, std::min(speed_lerper, 1.0f)));
  // A target that vanished in flight still ends the shot, or slow motion and frozen soldiers would stay.
  if (speed_lerper >= 1) finish();
}

void golden_effect_controller::set_final_target(engine::vec3 v) {
  final_target = v;
  transform().look_at(v);
}

void golden_effect_controller::set_final_gb(engine::ObjectRef g) {
  // An empty reference is ignored and leaves the earlier target in place.
  if (g) final_gb = g;
}

void golden_effect_controller::start_moving() {
  start_movement = true;
  send_message(names::msg::fade_out);
  world().set_time_scale(0.5f);
  if (engine::Animation* anim = camera_animation()) anim->cross_fade(kCamClip, 0.01f);
}

engine::Animation* golden_effect_controller::camera_animation() {
  // Fetched on first use and again if the component is gone, so start, start_moving and
  // release_camera may call this in any order.
  if (!cam_anim.get())
    if (engine::GameObject* cam = cam_object.get()) cam_anim = cam->get_component<engine::Animation>();
  return cam_anim.get();
}

// Order matters: the kill and the hit sound are sent, and the camera is released, while the bullet
// still exists; destroying it comes last.
void golden_effect_controller::finish() {
  if (engine::GameObject* target = final_gb.get()) deal_kill(*target);
  world().set_time_scale(1);
  send_message(names::msg::play_hit_sound);
  release_camera();
  if (engine::GameObject* panel = zoom_panel.get()) panel->set_active(true);
  world().destroy(game_object());
}

void golden_effect_controller::deal_kill(engine::GameObject& target) {
  // The blow goes to a soldier or a body part and to nothing else.
  if (!target.compare_tag(names::tag::enemy_soldier) && !target.compare_tag(names::tag::body)) return;
  bullet_damage_value = bullet_manager::get_Instance(world())->bullet_damage_capacity;
  // A limb does not have to hold the health itself: the message goes to the owner found for it, or
  // to the target when none is found.
  engine::GameObject* receiver = health_owner(target);
  world().send_message(receiver ? *receiver : target, names::msg::damage_is, kKillDamage);
}

void golden_effect_controller::release_camera() {
  engine::GameObject* cam = cam_object.get();
  if (!cam) {
    // Nobody is left to bring the view home and clear the flag.
    is_golden_bullet = false;
    return;
  }
  // Taken out of the bullet's hierarchy before finish destroys the bullet; a camera still below it
  // would go too and never fly home.
  world().set_parent(*cam, nullptr, true);
  if (engine::Animation* anim = camera_animation()) anim->stop();
  world().send_message(*cam, names::msg::start_backing, object_ref());
}

void golden_effect_controller::describe(engine::TypeInfo<golden_effect_controller>& t) {
  using G = golden_effect_controller;
  t.field("cam_object", &G::cam_object)
      .field("final_target", &G::final_target)
      .field("final_gb", &G::final_gb)
      .field("bullet_damage_value", &G::bullet_damage_value)
      .field("start_movement", &G::start_movement)
      .field("zoom_panel", &G::zoom_panel)
      .field("cam_anim", &G::cam_anim)
      .field("speed_lerper", &G::speed_lerper)
      .field("time_of_lerper", &G::time_of_lerper)
      .field("start_position", &G::start_position)
      .operation("set_final_target", &G::set_final_target)
      .operation("set_final_gb", &G::set_final_gb)
      .operation("start_moving", &G::start_moving);
}

}  // namespace game
