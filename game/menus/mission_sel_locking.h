/*
 * Holds two object lists, matched by mission index, and the level count that is read again each
 * time the component is enabled.
 */
#pragma once
// The mission choice: which missions are open.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class mission_sel_locking : public engine::Component {
 public:
  std::vector<engine::ObjectRef> mission_locked;
  std::vector<engine::ObjectRef> mission_unlocked;
  int levels_unlocked = 1;
  // Shared by the whole class and not a described field; reset_statics puts it back to 20.
  static inline int levels_in_mission = 20;

  void on_enable();

  static void describe(engine::TypeInfo<mission_sel_locking>& t);
  static void reset_statics() { levels_in_mission = 20; }
};

}  // namespace game
