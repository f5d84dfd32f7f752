/*
 * Takes a soldier's damage and carries out its death. The building, air strike and barrel calls
 * all go through damage_is with 1000. Hits survived and alarms are passed on by type name to the
 * soldier's behaviours; the lethal hit sets is_dead, hides the marker and runs died_actions, which
 * starts the ragdoll, counts the kill and schedules the removal. Apart from this, update keeps the
 * glow and the far marker going.
 */
#include "game/enemies/enemy_damage.h"

#include "engine/anim/animation_components.h"
#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_components.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/common/ui_access.h"
#include "game/mission/game_manager.h"

namespace game {

namespace {
constexpr float kFarMarkerDistance = 35;
constexpr int kFarMarkerFrames = 60;
}  // namespace

void count_soldier_death(engine::GameObject& soldier) {
  // Nothing here notices a second call, which would raise the count again; callers keep it to one
  // through their death flags.
  engine::World& w = soldier.world();
  w.set_tag(soldier, names::tag::dead_soldier);
  ++GameManager::soldier_killed;
  send_to_tag(w, names::tag::ingamegui, names::msg::update_soldier_killed);
}

void enemy_damage::start() {
  player = engine::ObjectRef(world().find_with_tag(names::tag::Player));
  animator_ = game_object().get_component_in_children<engine::Animator>();
  ragdoll_hum_script_ = game_object().get_component_in_children<engine::Ragdoll>();
  if (engine::GameObject* h = hud.get()) {
    h->set_active(false);
    // A full counter makes the first update check the distance at once.
    frame_counter = kFarMarkerFrames;
  }
  // Replaces any health set beforehand: level 5 gives 100.
  health_value = GameManager::level_no * 20;
}

void enemy_damage::update() {
  pulse_glow();
  check_far_marker();
}

void enemy_damage::pulse_glow() {
  const float step = brighet_speed * world().delta_time();
  brightness += direction_is_positive ? step : -step;
  // At either limit the value is put back just inside it, to 0.1 or 2.9, and the direction flips,
  // so the next step leads away from the limit.
  if (brightness <= 0) {
    brightness = 0.1f;
    direction_is_positive = true;
  } else if (brightness >= 3) {
    brightness = 2.9f;
    direction_is_positive = false;
  }
  for (const engine::ObjectRef& g : glow)
    if (engine::GameObject* obj = g.get())
      if (auto* r = obj->get_component<engine::MeshRenderer>()) r->set_float("_Brightness", brightness);
}

void enemy_damage::check_far_marker() {
  // Sixty updates count up and the next one measures, so the distance is taken once in 61 updates.
  if (frame_counter < kFarMarkerFrames) {
    ++frame_counter;
    return;
  }
  frame_counter = 0;
  engine::GameObject* p = player.get();
  engine::GameObject* h = hud.get();
  if (!p || !h) return;
  const float d = glm::distance(transform().position(), p->transform().position());
  // Testing is_dead keeps the marker from coming back after damage_is has hidden it.
  h->set_active(d >= kFarMarkerDistance && !is_dead);
}

void enemy_damage::damage_is(int amount) {
  if (is_dead) return;
  const int tut = world().prefs().get_int(names::key::tut);
  // With either of these stored values, the first hit is reported before any health is taken,
  // whether it kills or not.
  if (once && (tut == 1 || tut == 3)) {
    send_to_tag(world(), names::tag::tutorial,
                tut == 1 ? names::msg::enemy_dead_with_assult : names::msg::enemy_dead_with_sniper);
    once = false;
  }
  health_value -= amount;
  spawn_at_self(blood_prefab);
  if (health_value <= 0) {
    // Set before the death steps, so later damage returns at the top and the kill is counted once.
    is_dead = true;
    if (engine::GameObject* h = hud.get()) h->set_active(false);
    call_component(game_object(), names::type::Parachute, names::msg::rotate_para, {}, false);
    died_actions();
    return;
  }
  call_component(game_object(), names::type::enemy_movement2, names::msg::hit_play_2);
  call_component(game_object(), names::type::enemy_attacking_1, names::msg::play_hit_2);
}

void enemy_damage::died_actions() {
  if (engine::Ragdoll* doll = ragdoll()) {
    doll->initialise();
    ragdoll_force_value = 100;
    // The push is the recorded shot direction times 100; with no shot recorded, the default
    // direction gives (0, 0, 100).
    doll->start(parts, ray.direction * 100.0f);
  }
  count_soldier_death(game_object());
  send_to_tag(world(), names::tag::interactive_sound, names::msg::play_you_spotted);
  // The body stays for 5 seconds before it is removed.
  invoke(names::msg::destroy_me, 5);
}

void enemy_damage::destroy_me() {
  world().destroy(game_object());
}

void enemy_damage::die_with_building() {
  // Health starts at 20 per level, so 1000 kills a soldier in one blow up to level 50, where it
  // leaves exactly 0.
  damage_is(1000);
}

void enemy_damage::die_with_air_strike() {
  // The explosion appears even if the soldier was dead already, since damage_is then just returns.
  damage_is(1000);
  spawn_at_self(explosion_prefeb);
}

void enemy_damage::die_with_barrel_explosion() {
  damage_is(1000);
  spawn_at_self(barrel_explosion);
}

void enemy_damage::start_shooting() {
  // The scared run is switched on only when the call to enemy_movement1 reports success.
  if (call_component(game_object(), names::type::enemy_movement1, names::msg::start_firing, {}, false))
    if (engine::Animator* a = animator()) a->set_bool("scared_run", true);
  call_component(game_object(), names::type::enemy_movement2, names::msg::start_action);
  // A tower soldier whose is_para is true is not started by the alarm.
  if (get_field(&game_object(), names::type::enemy_movement_tower, "is_para") != true)
    call_component(game_object(), names::type::enemy_movement_tower, names::msg::start_action);
}

void enemy_damage::golden_shot_stop_navmesh_agent() {
  call_component(game_object(), names::type::enemy_movement2, names::msg::stop_movement);
  call_component(game_object(), names::type::enemy_attacking_1, names::msg::stop_movement);
}

void enemy_damage::spawn_at_self(const engine::ObjectRef& prefab) {
  // An unset prefab simply spawns nothing.
  if (engine::GameObject* p = prefab.get())
    world().instantiate(*p, transform().position(), engine::quat_identity);
}

engine::Animator* enemy_damage::animator() const {
  return animator_.get();
}
engine::Ragdoll* enemy_damage::ragdoll() const {
  return ragdoll_hum_script_.get();
}

void enemy_damage::describe(engine::TypeInfo<enemy_damage>& t) {
  using E = enemy_damage;
  t.field("health_value", &E::health_value)
      .field("is_dead", &E::is_dead)
      .field("ragdoll_force_value", &E::ragdoll_force_value)
      .field("blood_prefab", &E::blood_prefab)
      .field("explosion_prefeb", &E::explosion_prefeb)
      .field("barrel_explosion", &E::barrel_explosion)
      .field("glow", &E::glow)
      .field("ray", &E::ray)
      .field("parts", &E::parts)
      .field("brighet_speed", &E::brighet_speed)
      .field("hud", &E::hud)
      .operation("damage_is", &E::damage_is)
      .operation("die_with_building", &E::die_with_building)
      .operation("die_with_air_strike", &E::die_with_air_strike)
      .operation("die_with_barrel_explosion", &E::die_with_barrel_explosion)
      .operation("start_shooting", &E::start_shooting)
      .operation("golden_shot_stop_navmesh_agent", &E::golden_shot_stop_navmesh_agent)
      .operation("my_spawn_id", &E::my_spawn_id)
      .operation("destroy_me", &E::destroy_me);
}

}  // namespace game
