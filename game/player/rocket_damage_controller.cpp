#include "game/player/rocket_damage_controller.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/common/names.h"
#include "game/player/blast_effects.h"

namespace game {

void rocket_damage_controller::rocket_hit(engine::TransformArg pos) {
  engine::GameObject* at = pos.object.get();
  if (!at) return;
  transform().set_position(at->transform().position());
  spawn_effect(world(), explosion, transform().position(), engine::quat_identity);
  shake_main_camera(world());
  start_routine(blast());
}

engine::Routine rocket_damage_controller::blast() {
  co_await engine::next_frame();
  const engine::vec3 centre = transform().position();
  for (engine::GameObject* soldier : world().find_all_with_tag(names::tag::enemy_soldier)) {
    switch (band_of(distance_between(*soldier, centre), min_explode_distance, max_explode_distance)) {
      case blast_band::close:
        damage_is = kCloseDamage;
        soldier->send_message(names::msg::damage_is, kCloseDamage);
        break;
      case blast_band::far:
        soldier->send_message(names::msg::damage_is, kFarDamage);
        break;
      case blast_band::outside:
        break;
    }
  }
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
