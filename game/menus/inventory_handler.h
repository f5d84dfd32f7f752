#pragma once
// The weapon-upgrade screen's tab switcher: shows one tab's upgrade page and coin tray and lights its
// tab, and moves the forced upgrade tutorial on while the first lost mission has armed it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace game {

class InventoryHandler : public engine::Component {
 public:
  // One entry per tab, indexed by the tab number; an empty entry is skipped.
  std::vector<engine::ObjectRef> upgradeButtons;
  std::vector<engine::ObjectRef> coinsTrays;
  std::vector<engine::ObjectRef> fillImages;
  bool once_tut = false;

  // Each opening of the screen starts on tab 1, and the tutorial may move on once more.
  void on_enable();
  void ChangeInventory(int index);

  static void describe(engine::TypeInfo<InventoryHandler>& t);
};

}  // namespace game
