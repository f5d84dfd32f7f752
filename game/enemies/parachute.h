#pragma once
// A paratrooper's descent: slides the soldier down to its landing point, hides the canopy there and,
// the first time, raises the soldier's alarm (enemy_movement_tower's "start_action"); at death the
// canopy spins away.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class Parachute : public engine::Component {
 public:
  engine::ObjectRef parachute;  // the canopy model
  engine::ObjectRef spawn_pos;  // the landing point
  float speed = 10;
  bool once = true;

  void update();
  void rotate_para();

  static void describe(engine::TypeInfo<Parachute>& t);
};

}  // namespace game
