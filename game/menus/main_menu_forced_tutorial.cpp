/*
 * Steps through a list of panels, hiding all of them before showing the one at the current index.
 */
#include "game/menus/main_menu_forced_tutorial.h"

#include "game/common/ui_access.h"

namespace game {

void MainMenuForcedTutorial::SwitchNext() {
  CloseAll();
  if (panelIndex >= 0 && size_t(panelIndex) < panels.size()) set_shown(panels[size_t(panelIndex)], true);
  // With three panels the index runs 0, 1, 2, 3 and stops at 4, so further calls only keep
  // everything hidden.
  if (size_t(panelIndex) <= panels.size()) ++panelIndex;
}

void MainMenuForcedTutorial::CloseAll() {
  for (const engine::ObjectRef& p : panels) set_shown(p, false);
}

void MainMenuForcedTutorial::describe(engine::TypeInfo<MainMenuForcedTutorial>& t) {
  using S = MainMenuForcedTutorial;
  t.field("panels", &S::panels)
      .field("panelIndex", &S::panelIndex)
      .operation("SwitchNext", &S::SwitchNext)
      .operation("CloseAll", &S::CloseAll);
}

}  // namespace game
