#pragma once
// Placed once in the mission scene: a new mission never starts inside a golden shot.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"
#include "game/player/golden_effect_controller.h"

namespace game {

class golden_bullet_setter : public engine::Component {
 public:
  void start() { golden_effect_controller::is_golden_bullet = false; }
  static void describe(engine::TypeInfo<golden_bullet_setter>&) {}
};

}  // namespace game
