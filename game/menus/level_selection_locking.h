#pragma once
// The level list of a mission: which levels are open, from the profile's unlocked levels.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class level_selection_locking : public engine::Component {
 public:
  std::vector<engine::ObjectRef> unlocked_levels;  // index = level position in the mission
  std::vector<engine::ObjectRef> locked_levels;
  int levels_unlocked = 1;
  int mission_selected = 0;

  void on_enable();

  static void describe(engine::TypeInfo<level_selection_locking>& t);
};

}  // namespace game
