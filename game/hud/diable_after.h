#pragma once
// Switches its object off a while after each showing (a caption or effect that cleans up after itself).
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class diable_after : public engine::Component {
 public:
  float disable_after = 1.5f;  // seconds of game time

  void on_enable();
  void disable();

  static void describe(engine::TypeInfo<diable_after>& t);
};

}  // namespace game
