/*
 * Plays out a rocket's blast in two stages. rocket_hit moves this object to the impact, spawns the
 * explosion and shakes the camera at once, then starts blast, which waits a frame and sends damage
 * to the soldiers by distance band. The object's own position links the two stages, as blast reads
 * its centre from there after the wait.
 */
#include "game/player/rocket_damage_controller.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/common/names.h"
#include "game/player/blast_effects.h"

namespace game {

void rocket_damage_controller::rocket_hit(engine::TransformArg pos) {
  engine::GameObject* at = pos.object.get();
  // If the impact object is already gone there is no place to explode, so nothing is shown or
  // hurt.
  if (!at) return;
  transform().set_position(at->transform().position());
  spawn_effect(world(), explosion, transform().position(), engine::quat_identity);
  shake_main_camera(world());
  start_routine(blast());
}

engine::Routine rocket_damage_controller::blast() {
  co_await engine::next_frame();
  const engine::vec3 centre = transform().position();
  for_each_in_bands(world(), names::tag::enemy_soldier, centre, min_explode_distance, max_explode_distance,
                    [this](engine::GameObject& soldier, blast_band band) {
                      // A band that is neither close nor far does no damage.
                      if (band == blast_band::close) {
                        damage_is = kCloseDamage;
                        soldier.send_message(names::msg::damage_is, kCloseDamage);
                      } else if (band == blast_band::far) {
                        soldier.send_message(names::msg::damage_is, kFarDamage);
                      }
                    });
}

void rocket_damage_controller::describe(engine::TypeInfo<rocket_damage_controller>& t) {
  using R = rocket_damage_controller;
  t.field("explosion", &R::explosion)
      .field("min_explode_distance", &R::min_explode_distance)
      .field("max_explode_distance", &R::max_explode_distance)
      .field("damage_is", &R::damage_is)
      .operation("rocket_hit", &R::rocket_hit);
}

}  // namespace game
