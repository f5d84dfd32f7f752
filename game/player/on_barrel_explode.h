#pragma once
// A barrel or a destructible building: a bullet sets a barrel off at once and wears a building down
// (100 a hit), a rocket sets either off at once. Blowing up leaves its replacement copies and, a frame
// later, kills the soldiers closer than the near band, hurts those closer than the far band, alerts
// them all and removes the object.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class on_barrel_explode : public engine::Component {
 public:
  static constexpr float kBulletWear = 100;
  static constexpr float kFarDamage = 50;

  std::vector<engine::ObjectRef> destroy_prefab = {engine::ObjectRef{}, engine::ObjectRef{}};
  float max_explode_distance = 6;
  float min_explode_distance = 6;
  bool is_building = false;
  float health = 1500;

  void explode_barrel();
  void explode_barrel_rocket();

  static void describe(engine::TypeInfo<on_barrel_explode>& t);

 private:
  void blow_up();
  engine::Routine blast();
  bool blown_ = false;
};

}  // namespace game
