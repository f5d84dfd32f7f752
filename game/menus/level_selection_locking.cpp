/*
 * Turns the saved count of unlocked levels into open and locked slots each time a mission's level
 * list is enabled. The mission number comes from the main menu's static, so it must be set before
 * the list is enabled.
 */
#include "game/menus/level_selection_locking.h"

#include "engine/anim/animation_components.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/menus/main_menu_1.h"
#include "game/menus/mission_sel_locking.h"

namespace game {

namespace {
void set_unlocked_flag(const engine::ObjectRef& level) {
  if (engine::GameObject* o = level.get())
    if (auto* a = o->get_component<engine::Animator>()) a->set_bool("unlocked", true);
}
}  // namespace

void level_selection_locking::on_enable() {
  const int L = world().prefs().get_int(names::key::levels_unlocked);
  const int M = main_menu_1::mission_no;
  const int N = mission_sel_locking::levels_in_mission;
  levels_unlocked = L;
  mission_selected = M;
  const int q = N ? L / N : 0;
  // With N = 20 and L = 45, q is 2: mission 2 has 5 open slots, mission 1 gets 45 and so shows all
  // its slots open, and mission 3 gets 0.
  const int open = q == M ? L % N : M <= q ? L : 0;
  // Each list holds one mission, so the newest open level sits at its position within the mission.
  const int newest = L - M * N;
  for (int i = 1; i <= N; ++i) {
    if (size_t(i) < unlocked_levels.size()) {
      menu_ui::show(unlocked_levels[size_t(i)], i <= open);
      // For L = 45, mission 2 flags slot 5, while mission 1 computes 25, which falls outside a
      // list of 21 entries.
      if (i <= open && newest >= 0 && size_t(newest) < unlocked_levels.size())
        set_unlocked_flag(unlocked_levels[size_t(newest)]);
    }
    if (size_t(i) < locked_levels.size()) menu_ui::show(locked_levels[size_t(i)], open < i);
  }
  menu_ui::click(world());
}

void level_selection_locking::describe(engine::TypeInfo<level_selection_locking>& t) {
  t.field("unlocked_levels", &level_selection_locking::unlocked_levels)
      .field("locked_levels", &level_selection_locking::locked_levels)
      .field("levels_unlocked", &level_selection_locking::levels_unlocked)
      .field("mission_selected", &level_selection_locking::mission_selected);
}

}  // namespace game
