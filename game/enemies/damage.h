#pragma once
// The blast of a rocket or another projectile: shows its explosion, hurts what a blast can destroy
// (`DamageManager`) around it, pushes rigid bodies away, and goes off on collision.
#include "engine/core/component.h"
#include "engine/core/contact.h"
#include "engine/data/type_registry.h"

namespace game {

// The member `Damage` shares the class's name, as the data names it; inside the class, `Damage` is the
// number and the type is spelled `game::Damage`.
class Damage : public engine::Component {
 public:
  static constexpr float kEffectLifetime = 3;
  static constexpr float kUpwardsModifier = 3;
  static constexpr int kSoldierBlastDamage = 80;

  engine::ObjectRef Effect;
  int Damage = 20;
  bool Explosive = false;
  float ExplosionRadius = 20;
  float ExplosionForce = 1000;
  bool HitedActive = true;

  void show_explosion();
  void Active();
  void on_collision_enter(const engine::Contact& contact);

  static void describe(engine::TypeInfo<game::Damage>& t);

 private:
  void blast_area();
  bool went_off_ = false;
};

}  // namespace game
