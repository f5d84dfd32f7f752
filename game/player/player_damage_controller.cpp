/*
 * Adds up the player's damage from 0 and drives the overlay, shake, sounds and HUD that go with
 * it. Ordinary hits enter through make_damage(), the scripted kill through kill_the_player() and
 * fall_and_die(), and both meet in take_damage(). An accepted hit clears can_damage, and
 * heal_timer() sets it again after healed_time seconds. start() has to run first: it finds the
 * camera and HUD objects and stores the overlay colour that later resets reuse.
 */
#include "game/player/player_damage_controller.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/widgets/graphics.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/common/ui_access.h"
#include "game/mission/array_start_pos.h"
#include "game/mission/game_manager.h"
#include "game/mission/tutorial.h"
#include "game/player/duck_manager.h"

namespace game {

namespace {
// Names the heal routine so that a heavy hit can stop the one still pending.
constexpr const char* kHealTimer = "heal_timer";
constexpr float kHeavyHit = 12;
constexpr float kDeadAt = 100;

// Gives null when the object is unset or gone, or has no Image, so callers test the result.
engine::Image* overlay_of(const engine::ObjectRef& obj) {
  engine::GameObject* o = obj.get();
  return o ? o->get_component<engine::Image>() : nullptr;
}
}  // namespace

void player_damage_controller::start() {
  can_damage = true;
  camera_shake = world().find_with_tag(names::tag::MainCamera);
  if (engine::Image* overlay = overlay_of(damage_shower_texture)) {
    overlay->set_enabled(false);
    r = overlay->color.r, g = overlay->color.g, b = overlay->color.b;
  }
  gui_obj = world().find_with_tag(names::tag::ingamegui);
  level_no = GameManager::level_no;
  // The window shrinks with the level: level 4 gives 1.2 - 0.2 = 1.0 seconds, and from level 18 on
  // it stays at 0.3.
  healed_time = std::clamp(1.2f - 0.05f * float(level_no), 0.3f, 1.2f);
  show_damage();
}

void player_damage_controller::update() {
  engine::Image* overlay = overlay_of(damage_shower_texture);
  if (!overlay) return;
  // Slow motion and pauses must not leave the screen red.
  if (world().time().time_scale < 0.1f) {
    if (overlay->enabled() && overlay->color.a > 0) overlay->set_color({r, g, b, 0});
  } else if (!can_damage && !is_player_dead) {
    engine::vec4 c = overlay->color;
    // Each update takes 5% off the alpha that is left, for example 1, 0.95, 0.9025. This runs only
    // while the window after a hit is closed.
    c.a += (0 - c.a) * 0.05f;
    overlay->set_color(c);
  }
}

void player_damage_controller::hide_overlay_reset() {
  if (engine::Image* overlay = overlay_of(damage_shower_texture)) {
    overlay->set_enabled(false);
    // Restores full alpha while the image is hidden; otherwise the next flash would start as faint
    // as the last one ended.
    overlay->set_color({r, g, b, 1});
  }
}

// Restarting the effect starts a fresh shake even while the last one is still running.
void player_damage_controller::shake_camera() {
  engine::GameObject* cam = camera_shake.get();
  engine::Component* shake = cam ? cam->get_component(names::type::CameraShake) : nullptr;
  if (!shake) return;
  shake->set_enabled(false);
  shake->set_enabled(true);
}

void player_damage_controller::make_damage(float current_damage) {
  // A player down in cover is out of the enemies' line of fire. The scripted kill lands regardless.
  if (const DuckManager* ducker = game_object().get_component<DuckManager>(); ducker && ducker->in_cover())
    return;
  take_damage(current_damage);
}

void player_damage_controller::take_damage(float current_damage) {
  // While the tutorial runs on level 1 every hit is dropped here, the scripted kill included.
  if (level_no == 1 && tutorial::is_tut_running) return;
  // A heavy hit breaks through the window: 12 points landing 0.1 seconds after another hit still
  // count, while 5 points would be ignored. The old timer must be stopped, or it would end the new
  // window and flash too early.
  if (current_damage >= kHeavyHit) {
    stop_routine(kHealTimer);
    can_damage = true;
    hide_overlay_reset();
  }
  if (!can_damage || is_player_dead) return;
  engine::World& w = world();
  send_to_tag(w, names::tag::interactive_sound, names::msg::player_hit);
  shake_camera();
  can_damage = false;
  overall_damage += current_damage;
  run_damage_taken += current_damage;
  // Hits accumulate, so 60 followed by 45 makes 105 and kills. From then on is_player_dead turns
  // away further hits, heavy ones too.
  if (overall_damage >= kDeadAt) {
    is_player_dead = true;
    ++run_deaths;
    if (engine::Image* overlay = overlay_of(damage_shower_texture)) overlay->set_enabled(false);
    send_to_tag(w, names::tag::ingamegui, names::msg::player_dead);
    send_to_tag(w, names::tag::MainCamera, names::msg::play_player_killed_sound);
  }
  if (engine::Image* overlay = overlay_of(damage_shower_texture)) overlay->set_enabled(true);
  show_damage();
  start_routine(heal_timer(), kHealTimer);
}

engine::Routine player_damage_controller::heal_timer() {
  co_await engine::wait_seconds(healed_time);
  can_damage = true;
  hide_overlay_reset();
}

void player_damage_controller::show_damage() {
  // The cast drops the fraction: 99.6 is sent as 99 while the player is still alive.
  if (engine::GameObject* gui = gui_obj.get())
    gui->send_message(names::msg::health_changes, int(overall_damage));
}

void player_damage_controller::use_medic_kit() {
  overall_damage = 0;
  show_damage();
}

// Reopens the player to hits but leaves overall_damage as it was; use_medic_kit() is what zeroes
// it.
void player_damage_controller::Respwan_The_Player() {
  can_damage = true;
  is_player_dead = false;
}

void player_damage_controller::kill_the_player() {
  set_shown(scraths, true);
  set_shown(ingame_panel, false);
  start_routine(fall_and_die());
}

engine::Routine player_damage_controller::fall_and_die() {
  co_await engine::wait_seconds(0.25f);
  if (engine::GameObject* body = ragdol_player.get()) {
    // The body appears at the environment's start point if one is set, otherwise at the player's
    // own position.
    engine::vec3 at = transform().position();
    engine::GameObject* env = world().find_with_tag(names::tag::env);
    if (auto* starts = env ? env->get_component<array_start_pos>() : nullptr)
      if (engine::GameObject* start = starts->player_start_pos.get()) at = start->transform().position();
    world().instantiate(*body, at, transform().rotation());
  }
  co_await engine::wait_seconds(1.2f);
  // 1000 exceeds both kHeavyHit and kDeadAt, so it cuts through a running window and kills in one
  // hit.
  take_damage(1000);
}

// The totals are static and outlive any one component, so a new run has to clear them explicitly.
void player_damage_controller::reset_statics() {
  run_damage_taken = 0;
  run_deaths = 0;
}

void player_damage_controller::describe(engine::TypeInfo<player_damage_controller>& t) {
  using P = player_damage_controller;
  t.field("overall_damage", &P::overall_damage)
      .field("can_damage", &P::can_damage)
      .field("is_player_dead", &P::is_player_dead)
      .field("r", &P::r)
      .field("g", &P::g)
      .field("b", &P::b)
      .field("gui_obj", &P::gui_obj)
      .field("level_no", &P::level_no)
      .field("healed_time", &P::healed_time)
      .field("damage_shower_texture", &P::damage_shower_texture)
      .field("scraths", &P::scraths)
      .field("ingame_panel", &P::ingame_panel)
      .field("ragdol_player", &P::ragdol_player)
      .field("camera_shake", &P::camera_shake)
      .field("pos_to_shoot_heli", &P::pos_to_shoot_heli);
  // take_damage() is not registered, so a hit sent by name goes through the cover test in
  // make_damage().
  t.operation("make_damage", &P::make_damage)
      .operation("use_medic_kit", &P::use_medic_kit)
      .operation("Respwan_The_Player", &P::Respwan_The_Player)
      .operation("kill_the_player", &P::kill_the_player)
      .operation("show_damage", &P::show_damage);
}

}  // namespace game
