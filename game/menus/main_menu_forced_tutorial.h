#pragma once
// The one-time walk through the weapon-upgrade screen after the first lost mission, on the object
// tagged "forced_failed_tut": each "SwitchNext" shows the next of its panels alone.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace game {

class MainMenuForcedTutorial : public engine::Component {
 public:
  std::vector<engine::ObjectRef> panels;
  int panelIndex = 0;

  // Past the last panel every panel stays hidden: the walk is over.
  void SwitchNext();
  void CloseAll();

  static void describe(engine::TypeInfo<MainMenuForcedTutorial>& t);
};

}  // namespace game
