/*
 * Flies a bullet to final_target and settles the hit on arrival. The shooter supplies the point
 * and the target object through the two setters, and update moves the bullet, damages an enemy
 * target and then destroys the bullet.
 */
#include "game/player/simple_bullet_mover.h"

#include "engine/core/world.h"
#include "game/common/names.h"
#include "game/player/bullet_manager.h"

namespace game {

void simple_bullet_mover::update() {
  if (world().time().time_scale <= 0) return;
  transform().set_position(
      engine::move_towards(transform().position(), final_target, speed_of_bullet * world().delta_time()));
  // The exact comparison relies on move_towards ending on the point itself instead of passing it.
  if (transform().position() != final_target) return;
  engine::GameObject* target = final_gb.get();
  if (!target) return;  // stays at the point
  if (target->compare_tag(names::tag::enemy)) {
    // The damage is read at impact, so the bullet_manager's current value replaces whatever the
    // field held.
    bullet_damage_value = bullet_manager::get_Instance(world())->bullet_damage_capacity;
    world().send_message(*target, names::msg::damage_is, bullet_damage_value);
  }
  world().destroy(game_object());
}

void simple_bullet_mover::set_final_target(engine::vec3 v) {
  final_target = v;
  transform().look_at(v, engine::vec3_up);
}

void simple_bullet_mover::set_final_gb(engine::ObjectRef g) {
  // An empty reference is ignored, so a target set earlier stays.
  if (g) final_gb = g;
}

void simple_bullet_mover::describe(engine::TypeInfo<simple_bullet_mover>& t) {
  using S = simple_bullet_mover;
  t.field("speed_of_bullet", &S::speed_of_bullet)
      .field("final_target", &S::final_target)
      .field("final_gb", &S::final_gb)
      .field("bullet_damage_value", &S::bullet_damage_value)
      .operation("set_final_target", &S::set_final_target)
      .operation("set_final_gb", &S::set_final_gb);
}

}  // namespace game
