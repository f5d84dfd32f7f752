#pragma once
// Removes its object a few seconds after its first frame (spent shells, spent effects).
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class destroy_after : public engine::Component {
 public:
  int destroy_time = 2;  // seconds of game time

  void start();

  static void describe(engine::TypeInfo<destroy_after>& t);
};

}  // namespace game
