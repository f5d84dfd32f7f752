/*
 * Opens missions by dividing the stored level count by the levels per mission, and swaps each
 * mission's locked and unlocked objects to match.
 */
#include "game/menus/mission_sel_locking.h"

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"

namespace game {

void mission_sel_locking::on_enable() {
  levels_unlocked = world().prefs().get_int(names::key::levels_unlocked);
  // Integer division: with 20 levels per mission, 19 unlocked levels give 0 and open only the
  // first mission, while 20 give 1 and open both. A zero divisor also gives 0.
  const int q = levels_in_mission ? levels_unlocked / levels_in_mission : 0;
  for (int i = 0; i < 2; ++i) {
    const bool open = i <= q;
    if (size_t(i) < mission_unlocked.size()) menu_ui::show(mission_unlocked[size_t(i)], open);
    if (size_t(i) < mission_locked.size()) menu_ui::show(mission_locked[size_t(i)], !open);
    menu_ui::click(world());
  }
}

void mission_sel_locking::describe(engine::TypeInfo<mission_sel_locking>& t) {
  t.field("mission_locked", &mission_sel_locking::mission_locked)
      .field("mission_unlocked", &mission_sel_locking::mission_unlocked)
      .field("levels_unlocked", &mission_sel_locking::levels_unlocked);
}

}  // namespace game
