/*
 * Declares a component that turns the sky by world time.
 */
#pragma once
// Turns the sky slowly.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class sky_box_rotation : public engine::Component {
 public:
  // Factor on world time; 0 holds the rotation at 0.
  float speed = 1;
  void update();
  static void describe(engine::TypeInfo<sky_box_rotation>& t) { t.field("speed", &sky_box_rotation::speed); }
};

}  // namespace game
