/*
 * Turns a projectile's collisions into damage, pushes and "explode" messages. A contact passes
 * through the checks in on_collision_enter, which may set off Active; that runs the area blast for
 * explosive projectiles and destroys the object. The went_off_ flag is shared by all paths into
 * Active, so the blast runs once.
 */
#include "game/enemies/damage.h"

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_system.h"
#include "game/common/names.h"
#include "game/enemies/damage_manager.h"

namespace game {

// Active doesn't call this: the effect is a separate operation. The copy is its own object with
// its own lifetime, so it can outlast the projectile.
void Damage::show_explosion() {
  engine::GameObject* effect = Effect.get();
  if (!effect) return;
  engine::GameObject& copy = world().instantiate(*effect, transform().position(), transform().rotation());
  world().destroy(copy, kEffectLifetime);
}

void Damage::Active() {
  // A collision can set the blast off twice in one contact (the hit itself and a building); the
  // projectile is gone by the end of the frame either way, so the area is hurt once.
  if (went_off_) return;
  went_off_ = true;
  if (Explosive) blast_area();
  world().destroy(game_object());
}

// Damage is the same at any distance within the radius; only the push is given the centre and
// radius.
void Damage::blast_area() {
  auto* physics = world().find_system<engine::PhysicsSystem>();
  if (!physics) return;
  const engine::vec3 centre = transform().position();
  std::vector<engine::Rigidbody*> pushed;
  for (const engine::ObjectRef& ref : physics->overlap_sphere(centre, ExplosionRadius)) {
    engine::GameObject* obj = ref.get();
    if (!obj || obj == &game_object()) continue;
    if (auto* hp = obj->get_component<DamageManager>()) hp->take_damage(Damage);
    engine::Rigidbody* body = obj->get_component_in_parent<engine::Rigidbody>();
    // Several objects in the sphere can share one parent body; without this check a body with
    // three such parts would be pushed three times.
    if (!body || std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
    pushed.push_back(body);
    body->add_explosion_force(ExplosionForce, centre, ExplosionRadius, kUpwardsModifier);
  }
}

void Damage::on_collision_enter(const engine::Contact& contact) {
  engine::GameObject* other = contact.other.get();
  if (!other) return;
  // Objects with the projectile's own tag don't set it off here, though the building check below
  // still can.
  if (HitedActive && !other->compare_tag(names::tag::Particle) && other->tag() != game_object().tag()) {
    // An explosive projectile leaves the damage to blast_area, so the object it strikes isn't
    // charged for both hit and blast.
    if (!Explosive)
      if (auto* hp = other->get_component<DamageManager>()) hp->take_damage(Damage);
    Active();
  }
  if (other->compare_tag(names::tag::Enemy)) world().send_message(*other, names::msg::explode);
  if (other->compare_tag(names::tag::building_blocker)) Active();
  // The comparison is strict: 80 sends nothing, 81 messages every soldier found, however far away,
  // with the blast's position as argument.
  if (Damage > kSoldierBlastDamage)
    for (engine::GameObject* soldier : world().find_all_with_tag(names::tag::enemy_soldier))
      world().send_message(*soldier, names::msg::explode, transform().position());
}

void Damage::describe(engine::TypeInfo<game::Damage>& t) {
  using D = game::Damage;
  t.field("Effect", &D::Effect)
      .field("Damage", &D::Damage)
      .field("Explosive", &D::Explosive)
      .field("ExplosionRadius", &D::ExplosionRadius)
      .field("ExplosionForce", &D::ExplosionForce)
      .field("HitedActive", &D::HitedActive)
      .operation("show_explosion", &D::show_explosion)
      .operation("Active", &D::Active);
}

}  // namespace game
