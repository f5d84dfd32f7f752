/*
 * Runs a soldier from spawn to removal. While InGameGUI::Mode is 0, update lowers a paratrooper,
 * turns the soldier to the player and lets play_current keep the current clip going and time the
 * shots. The switch to the firing clip comes from start_shooting, or from landing for a
 * paratrooper. The damage calls differ in amount and clip, but a lethal one ends in die, which
 * sets both death flags, counts the kill and schedules the destruction; after that they ignore
 * further damage.
 */
#include "game/enemies/enemy_controller.h"

#include "engine/anim/animation_components.h"
#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "game/common/names.h"
#include "game/common/shared_statics.h"
#include "game/common/ui_access.h"
#include "game/enemies/damage.h"
#include "game/enemies/enemy_damage.h"
#include "game/hud/in_game_gui.h"
#include "game/mission/game_manager.h"

namespace game {

namespace {
constexpr float kParachuteHeight = 50;
constexpr float kDescentSpeed = 45;
constexpr float kBlastRadius = 15;
// clip() returns a reference, so its answer for a bad index needs an object that outlives the
// call.
const std::string kNoClip;
}  // namespace

const std::string& enemy_controller::clip(int index) const {
  return index >= 0 && size_t(index) < animations.size() ? animations[size_t(index)] : kNoClip;
}

engine::Rigidbody* enemy_controller::body() const {
  return game_object().get_component<engine::Rigidbody>();
}

void enemy_controller::awake() {
  if (!is_paratrooper) return;
  // The placed position marks the landing spot: a soldier placed at height 10 starts at 60 and
  // heads for 9.7.
  const engine::vec3 placed = transform().position();
  target_point = placed - engine::vec3(0, 0.3f, 0);
  transform().set_position(placed + engine::vec3(0, kParachuteHeight, 0));
}

void enemy_controller::start() {
  // Read once: facing and every fifth shot use this position, while the other shots follow the
  // camera's current one.
  if (engine::GameObject* p = world().find_with_tag(names::tag::Player))
    player_pos = p->transform().position();
  cam_transform = engine::ObjectRef(world().find_with_tag(names::tag::MainCamera));
  // Here this means not yet fighting: start_shooting clears it on the ground, landing for a
  // paratrooper.
  is_running = true;
  if (!is_paratrooper) target_point = engine::vec3(0);
  current_animation = clip(kOpeningClip);
  if (engine::Animation* a = anim.get()) a->cross_fade(current_animation, 0.01f);
  if (GameManager::level_no <= 9)
    if (engine::GameObject* arrow = arrow_ptr.get()) arrow->set_active(true);
  const float heading = float(world().random().range(0, 360));
  transform().set_rotation(engine::euler(engine::vec3(0, heading, 0)));
}

void enemy_controller::update() {
  if (!is_dead && InGameGUI::Mode == 0) {
    if (!is_running) transform().look_at(player_pos);
    // Four updates only count and the fifth acts, moving by that one frame's share of 45 units a
    // second; at an even frame rate the descent averages 9 units a second.
    if (is_running && ++counter > 4) {
      counter = 0;
      if (is_paratrooper) {
        transform().set_position(
            engine::move_towards(transform().position(), target_point, kDescentSpeed * world().delta_time()));
        transform().look_at(player_pos);
        if (glm::distance(transform().position(), target_point) <= 0.2f) {
          start_routine(landing(), "landing");
          if (engine::GameObject* chute = parachute_obj.get()) chute->set_active(false);
        }
      }
    }
    play_current();
  } else if (is_dead && is_paratrooper) {
    if (engine::GameObject* chute = parachute_obj.get(); chute && chute->active_self())
      chute->set_active(false);
    // A paratrooper killed in the air is handed to physics to fall; once gravity is on, this is
    // not repeated.
    if (engine::Rigidbody* rb = body(); rb && !rb->use_gravity) {
      rb->set_kinematic(false);
      rb->set_use_gravity(true);
    }
  }
}

// One bullet per pass of the firing clip: a pass ends when the clip stops (it is cross-faded in anew).
void enemy_controller::play_current() {
  engine::Animation* a = anim.get();
  if (!a) return;
  // A clip that has ended or has just been chosen is started anew, and the shot is re-armed with
  // it.
  if (!a->is_playing(current_animation)) {
    a->cross_fade(current_animation, 0.01f);
    fired_this_pass_ = false;
  }
  if (current_animation == clip(kFiringClip) && !golden_effect_controller_statics::is_golden_bullet) {
    // Only the fraction counts, so a looping clip works too: 2.3 means 0.3 into the third pass.
    // The shot goes off in the first half of a pass and is re-armed in the second.
    const float n = a->normalized_time(current_animation);
    const float pass = n - float(int(n));
    if (pass < 0.5f && !fired_this_pass_) {
      fire_once();
      fired_this_pass_ = true;
    } else if (pass >= 0.5f) {
      fired_this_pass_ = false;
    }
  }
}

void enemy_controller::fire_once() {
  engine::GameObject* prefab = bullet_prefab.get();
  engine::GameObject* muzzle = bullet_fire_pos.get();
  if (!prefab || !muzzle) return;
  engine::GameObject& bullet =
      world().instantiate(*prefab, muzzle->transform().position(), muzzle->transform().rotation());
  engine::vec3 aim = player_pos;
  if (engine::GameObject* cam = cam_transform.get()) aim = cam->transform().position();
  // The x offset is a whole number from -2 to 1, the height offset a fraction between -1.5 and
  // 0.5.
  aim += engine::vec3(float(world().random().range(-2, 2)), world().random().range(-1.5f, 0.5f), 0);
  ++bullet_count;
  // Every fifth bullet goes for the stored player position, without camera or scatter.
  if (bullet_count % 5 == 0) aim = player_pos;
  set_field(&bullet, names::type::enemy_bullet_mover, "target", nlohmann::json::array({aim.x, aim.y, aim.z}));
}

engine::Routine enemy_controller::landing() {
  co_await engine::wait_seconds(0.5f);
  is_running = false;
  current_animation = clip(kFiringClip);
}

void enemy_controller::start_shooting() {
  // A paratrooper ignores the alarm and opens fire through landing() instead.
  if (is_paratrooper) return;
  is_running = false;
  current_animation = clip(kFiringClip);
}

void enemy_controller::lose_health(int amount) {
  // Lowers the health without ever killing, so callers must check health_value afterwards.
  health_value -= amount;
  show_health();
  bleed();
}

void enemy_controller::show_health() {
  if (engine::GameObject* bar = health_dis_contrl.get())
    world().send_message(*bar, names::msg::change_health, health_value);
}

void enemy_controller::bleed() {
  engine::GameObject* prefab = blood_prefab.get();
  engine::GameObject* at = blood_ins_pos.get();
  if (prefab)
    world().instantiate(*prefab, at ? at->transform().position() : transform().position(),
                        engine::quat_identity);
}

void enemy_controller::die(int clip_index, float fade) {
  is_dead = true;
  current_animation = clip(clip_index);
  if (engine::Animation* a = anim.get()) a->cross_fade(current_animation, fade);
  death_bookkeeping();
}

void enemy_controller::on_trigger_enter(const engine::Contact& contact) {
  engine::GameObject* bullet = contact.other.get();
  if (!bullet || !bullet->compare_tag(names::tag::Bullet) || is_soldier_dead) return;
  // A shot with a Damage component brings its own amount; any other bullet takes 50, so two of
  // them kill a soldier with 100.
  if (const Damage* blast = bullet->get_component<Damage>()) {
    const int dmg = blast->Damage;
    health_value -= dmg;
    show_health();
    // A blast above 80 is passed on to the other soldiers, each of which checks its own distance
    // in explode(); this one is left out because it has already been hurt.
    if (dmg > 80)
      for (engine::GameObject* other : world().find_all_with_tag(names::tag::enemy_soldier))
        if (other != &game_object())
          world().send_message(*other, names::msg::explode, transform().position());
  } else {
    health_value -= 50;
    show_health();
  }
  bleed();
  if (health_value <= 0 && !is_soldier_dead) {
    if (engine::Animation* a = anim.get()) a->stop();
    die(kDeathClip, 0.1f);
    world().send_message(*bullet, names::msg::Active);
  }
}

void enemy_controller::damage_is(int amount) {
  if (is_dead) return;
  lose_health(amount);
  if (health_value <= 0) die(kDeathClip, 0.01f);
}

void enemy_controller::explode(engine::vec3 origin) {
  // Beyond 15 units nothing happens; within them the loss is the full 100 at any distance.
  if (is_dead || glm::distance(transform().position(), origin) > kBlastRadius) return;
  // The body is freed for physics even if the soldier survives the blast.
  if (engine::Rigidbody* rb = body()) {
    rb->set_kinematic(false);
    rb->set_use_gravity(true);
  }
  lose_health(100);
  if (health_value <= 0) {
    if (engine::Animation* a = anim.get()) a->set_speed(clip(kBlastDeathClip), 0.8f);
    die(kBlastDeathClip, 0.01f);
  }
}

void enemy_controller::die_with_air_strike() {
  if (is_dead) return;
  lose_health(1000);
  // The effect below is spawned only for a soldier the strike kills.
  if (health_value > 0) return;
  die(kDeathClip, 0.01f);
  if (engine::GameObject* fx = air_strike_explosion.get())
    world().instantiate(*fx, transform().position(), engine::quat_identity);
}

void enemy_controller::damage() {
  if (is_dead) return;
  lose_health(200);
  log("damage is called " + std::to_string(health_value));
  if (health_value <= 0) die(kDeathClip, 0.01f);
}

void enemy_controller::death_bookkeeping() {
  is_soldier_dead = true;
  count_soldier_death(game_object());
  // Removal waits 4 seconds, which leaves the death clip time to play.
  world().destroy(game_object(), 4);
}

void enemy_controller::describe(engine::TypeInfo<enemy_controller>& t) {
  using E = enemy_controller;
  t.field("health_value", &E::health_value)
      .field("animations", &E::animations)
      .field("anim", &E::anim)
      .field("is_paratrooper", &E::is_paratrooper)
      .field("parachute_obj", &E::parachute_obj)
      .field("bullet_prefab", &E::bullet_prefab)
      .field("bullet_fire_pos", &E::bullet_fire_pos)
      .field("blood_prefab", &E::blood_prefab)
      .field("blood_ins_pos", &E::blood_ins_pos)
      .field("air_strike_explosion", &E::air_strike_explosion)
      .field("arrow_ptr", &E::arrow_ptr)
      .field("health_dis_contrl", &E::health_dis_contrl)
      .field("my_pos_id", &E::my_pos_id)
      .operation("damage_is", &E::damage_is)
      .operation("explode", &E::explode)
      .operation("die_with_air_strike", &E::die_with_air_strike)
      .operation("damage", &E::damage)
      .operation("start_shooting", &E::start_shooting)
      .operation("my_spawn_id", &E::my_spawn_id);
}

}  // namespace game
