#pragma once
// The first mission's tutorial on the object tagged "tutorial". Only its class-wide running flag exists
// so far: while it is set on level 1 the player cannot be hurt and the gunship holds still.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class tutorial : public engine::Component {
 public:
  static inline bool is_tut_running = false;

  static void describe(engine::TypeInfo<tutorial>&) {}
  static void reset_statics() { is_tut_running = false; }
};

}  // namespace game
