#pragma once
// Shows and hides a fixed set of panels in one step: the menu's "set active" wiring for buttons whose
// panels have no handler of their own (a mission's level list, the way back to the mission choice).
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class panel_switch : public engine::Component {
 public:
  std::vector<engine::ObjectRef> show;
  std::vector<engine::ObjectRef> hide;
  bool click = true;

  void switch_panels();

  static void describe(engine::TypeInfo<panel_switch>& t);
};

}  // namespace game
