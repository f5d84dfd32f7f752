#pragma once
// Keeps the soldier's spawn index.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class enemy_properties : public engine::Component {
 public:
  int my_id = 0;
  void my_spawn_id(int id) { my_id = id; }
  static void describe(engine::TypeInfo<enemy_properties>& t);
};

}  // namespace game
