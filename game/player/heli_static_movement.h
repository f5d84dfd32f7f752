#pragma once
// The hovering gunship: levels whose environment asks for a static gunship keep it where it starts,
// level, with its open door (its forward) turned to the battlefield (the environment's centre).
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class heli_static_movement : public engine::Component {
 public:
  void start();
  static void describe(engine::TypeInfo<heli_static_movement>&) {}
};

}  // namespace game
