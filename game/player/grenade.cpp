/*
 * Counts a fuse down and turns its end into one blast. start arms the countdown and pushes the
 * body, update runs the time off, and Explode deals the damage, spawns the effect, shakes the
 * camera and removes the object. hasExploded is the guard shared by update and Explode, so the
 * blast happens once however Explode is reached.
 */
#include "game/player/grenade.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/player/blast_effects.h"

namespace game {

void Grenade::start() {
  // Set here and not in the field, so a delay changed on the template takes effect.
  countDown = delay;
  if (auto* body = game_object().get_component<engine::Rigidbody>())
    body->add_force(transform().forward() * kThrowForce);
}

void Grenade::update() {
  if (hasExploded) return;
  countDown -= world().delta_time();
  if (countDown <= 0) Explode();
}

void Grenade::Explode() {
  if (hasExploded) return;
  // Raised before strike sends its messages, so a call that comes back into Explode returns at
  // once.
  hasExploded = true;
  strike();
  spawn_effect(world(), explosionEffect, transform().position() + engine::vec3(0, 1, 0),
               transform().rotation());
  shake_main_camera(world());
  world().destroy(game_object());
}

void Grenade::strike() {
  const engine::vec3 centre = transform().position();
  for (std::string_view tag : {names::tag::Enemy, names::tag::enemy_soldier}) {
    // With the default distances a soldier 3 units away takes 5000 and one 7 units away takes 50;
    // the bands exclude each other, so nobody takes both.
    for_each_in_bands(world(), tag, centre, min_explode_distance, max_explode_distance,
                      [](engine::GameObject& victim, blast_band band) {
                        if (band == blast_band::close)
                          victim.send_message(names::msg::damage_is, int32_t{kCloseDamage});
                        if (band == blast_band::far)
                          victim.send_message(names::msg::damage_is, int32_t{kFarDamage});
                      });
  }
  send_to_tag(world(), names::tag::interactive_sound, names::msg::barrel_shot_sound);
}

void Grenade::describe(engine::TypeInfo<Grenade>& t) {
  t.field("delay", &Grenade::delay)
      .field("explosionEffect", &Grenade::explosionEffect)
      .field("max_explode_distance", &Grenade::max_explode_distance)
      .field("min_explode_distance", &Grenade::min_explode_distance)
      .field("countDown", &Grenade::countDown)
      .field("hasExploded", &Grenade::hasExploded);
}

}  // namespace game
