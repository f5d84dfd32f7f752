#pragma once
// Turns its object smoothly to face the player every frame (a tenth of the way each frame).
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class look_at_player : public engine::Component {
 public:
  engine::ObjectRef player;

  void start();
  void update();

  static void describe(engine::TypeInfo<look_at_player>& t);
};

}  // namespace game
