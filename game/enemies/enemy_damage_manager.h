#pragma once
// Anything that is simply destroyed when its health runs out.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class enemy_damage_manager : public engine::Component {
 public:
  float total_health = 100;
  void damage_is(float amount);
  static void describe(engine::TypeInfo<enemy_damage_manager>& t);
};

}  // namespace game
