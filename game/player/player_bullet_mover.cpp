/*
 * Flies the visible projectile of a shot to a point chosen beforehand and applies the outcome
 * there. Each update() steps towards target; once there, arrive() takes the bullet or the rocket
 * branch, which picks effects and damage by the hit object's tag, and the projectile is destroyed.
 * Whoever spawns it must fill in target and is_rocket before start() runs, while target_object and
 * damage_is are first read on arrival.
 */
#include "game/player/player_bullet_mover.h"

#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/menus/game_manager1.h"

namespace game {

void player_bullet_mover::start() {
  if (is_rocket) {
    if (auto* sound = game_object().get_component<engine::AudioSource>()) {
      if (GameManager1::sound_volume > 0)
        sound->play();
      else
        sound->stop();
    }
  }
  // A target of exactly zero counts as no target: the projectile is removed instead of being
  // turned towards it.
  if (target == engine::vec3(0)) {
    world().destroy(game_object());
    return;
  }
  // Caps the flight: 500 units a second for 2 seconds is about 1000 units, so a target farther
  // away is not reached and its damage is not applied.
  world().destroy(game_object(), kLifetime);
  transform().look_at(target);
}

void player_bullet_mover::update() {
  // The exact comparison relies on move_towards ending on target itself and not overshooting. The
  // test precedes the step, so the hit is applied in the update after the one that reached the
  // point.
  if (transform().position() == target) {
    arrive();
    world().destroy(game_object());
    return;
  }
  transform().set_position(
      engine::move_towards(transform().position(), target, kSpeed * world().delta_time()));
}

void player_bullet_mover::arrive() {
  engine::GameObject* hit = target_object.get();
  if (!hit) return;  // destroyed in flight: nothing to apply
  if (is_rocket)
    arrive_as_rocket(*hit);
  else
    arrive_as_bullet(*hit);
}

void player_bullet_mover::arrive_as_bullet(engine::GameObject& hit) {
  const std::string& tag = hit.tag();
  if (tag == names::tag::body) {
    damage_enemy(hit, damage_is, true);
  } else if (tag == names::tag::enemy_soldier || tag == names::tag::Enemy) {
    damage_enemy(hit, damage_is, false);
  } else if (tag == "explosion_barrel") {
    world().send_message(hit, names::msg::explode_barrel);
    effect(sand_effect_prefab);
  } else if (tag == "sand") {
    effect(sand_effect_prefab);
  } else if (tag == "water") {
    effect(water_effect_prefab);
  } else if (tag == "wood") {
    effect(wood_effect_prefab);
    // Wood and metal pass a fixed 100 to the helicopter call, not the damage_is that soldiers and
    // vehicles receive.
    damage_helicopter(hit, 100);
  } else if (tag == "metal") {
    effect(metal_effect_prefab);
    if (engine::GameObject* decal = metal_effect_prefab_impact.get()) {
      engine::GameObject& d = world().instantiate(*decal, transform().position() + engine::vec3(0.08f, 0, 0),
                                                  engine::euler(0, 0, 90));
      // As a child of the hit object, the mark follows it when it moves.
      world().set_parent(d, &hit, true);
    }
    damage_helicopter(hit, 100);
  }
  // "blocker", "wall" and everything else: the bullet just stops.
}

void player_bullet_mover::arrive_as_rocket(engine::GameObject& hit) {
  const std::string& tag = hit.tag();
  if (tag == "wall") return;
  if (tag == "water") {
    effect(water_effect_prefab);
    return;
  }
  // This list gates the explosion: a tag missing from it gets neither effect nor damage, so a new
  // surface needs an entry here as well as its branch below.
  const bool known = tag == "body" || tag == "enemy_soldier" || tag == "Enemy" || tag == "blocker" ||
                     tag == "explosion_barrel" || tag == "sand" || tag == "wood" || tag == "metal";
  if (!known) return;
  effect(explosion);
  if (tag == "body") {
    // The assignment replaces the amount set at firing, so a rocket deals 5000 here whatever
    // damage_is held before.
    damage_enemy(hit, damage_is = 5000, true);
  } else if (tag == "enemy_soldier" || tag == "Enemy") {
    damage_enemy(hit, damage_is = 5000, false);
    // The rocket's blast meets the vehicle it hit, as a projectile's blast does on contact: a humvee
    // is destroyed only by "explode".
    if (tag == "Enemy") world().send_message(hit, names::msg::explode);
  } else if (tag == "blocker") {
    hand_over_blast();
  } else if (tag == "explosion_barrel") {
    hand_over_blast();
    world().send_message(hit, names::msg::explode_barrel_rocket);
  } else if (tag == "sand" || tag == "wood") {
    hand_over_blast();
    damage_helicopter(hit, damage_is = 5010);
  } else if (tag == "metal") {
    damage_helicopter(hit, damage_is = 5001);
  }
}

void player_bullet_mover::damage_enemy(engine::GameObject& hit, float amount, bool through_health_component) {
  // A body part passes the damage on to the owner that health_owner() finds; if there is none, the
  // damage is dropped.
  engine::GameObject* receiver = through_health_component ? health_owner(hit) : &hit;
  if (receiver) world().send_message(*receiver, names::msg::damage_is, amount);
}

void player_bullet_mover::damage_helicopter(engine::GameObject& hit, float amount) {
  call_component(hit, names::type::heli_controller, names::msg::damage_is, amount, false);
}

void player_bullet_mover::hand_over_blast() {
  // Limits the hand-over to one per projectile. The message carries a reference to this object,
  // which update() destroys once arrive() returns, so the receiver should read its position at
  // once.
  if (is_call) return;
  is_call = true;
  send_to_tag(world(), names::tag::rocket_damage_controller, names::msg::rocket_hit,
              engine::Value(engine::TransformArg{object_ref()}));
}

void player_bullet_mover::effect(const engine::ObjectRef& prefab) {
  // An unset prefab just means no visual; the caller's damage still goes out.
  if (engine::GameObject* p = prefab.get())
    world().instantiate(*p, transform().position(), engine::quat_identity);
}

void player_bullet_mover::describe(engine::TypeInfo<player_bullet_mover>& t) {
  using P = player_bullet_mover;
  t.field("target", &P::target)
      .field("target_object", &P::target_object)
      .field("damage_is", &P::damage_is)
      .field("is_rocket", &P::is_rocket)
      .field("explosion", &P::explosion)
      .field("sand_effect_prefab", &P::sand_effect_prefab)
      .field("water_effect_prefab", &P::water_effect_prefab)
      .field("wood_effect_prefab", &P::wood_effect_prefab)
      .field("metal_effect_prefab", &P::metal_effect_prefab)
      .field("metal_effect_prefab_impact", &P::metal_effect_prefab_impact);
}

}  // namespace game
