#pragma once
// A thrown grenade: pushed forward once, it goes off when its fuse runs out, hurting vehicles and
// soldiers by distance bands (closer than the near band 5000, closer than the far band 50).
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class Grenade : public engine::Component {
 public:
  static constexpr float kThrowForce = 5000;
  static constexpr int kCloseDamage = 5000;
  static constexpr int kFarDamage = 50;

  float delay = 1;
  engine::ObjectRef explosionEffect;
  float max_explode_distance = 10;
  float min_explode_distance = 5;
  float countDown = 0;
  bool hasExploded = false;

  void start();
  void update();
  void Explode();
  // Damages every vehicle, then every soldier, by its band around the grenade.
  void strike();

  static void describe(engine::TypeInfo<Grenade>& t);
};

}  // namespace game
