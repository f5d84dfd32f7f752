#pragma once
// On the player: throws a grenade from the throwing position when the item controller spends one.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class GrenadeBehaviour : public engine::Component {
 public:
  static constexpr float kGrenadeLifetime = 5;

  engine::ObjectRef grenadeThrowingPosition;  // unset: thrown from the main camera, as the player looks
  engine::ObjectRef grenadePrefab;

  void ThrowingGrenade();

  static void describe(engine::TypeInfo<GrenadeBehaviour>& t);
};

}  // namespace game
