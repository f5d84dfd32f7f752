#pragma once
// The blast of a rocket that missed its target (object tagged "rocket_damage_controller"): it moves to
// the impact, shows the explosion and a frame later hurts the soldiers around it by distance bands.
// Vehicles take only the rocket's direct hit.
#include "engine/core/component.h"
#include "engine/core/value.h"
#include "engine/data/type_registry.h"

namespace game {

class rocket_damage_controller : public engine::Component {
 public:
  static constexpr float kCloseDamage = 1500;
  static constexpr float kFarDamage = 50;

  engine::ObjectRef explosion;
  float min_explode_distance = 0;
  float max_explode_distance = 15;
  float damage_is = 0;  // the last close-band damage dealt

  void rocket_hit(engine::TransformArg pos);

  static void describe(engine::TypeInfo<rocket_damage_controller>& t);

 private:
  engine::Routine blast();
};

}  // namespace game
