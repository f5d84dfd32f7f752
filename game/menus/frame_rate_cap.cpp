/*
 * Applies the stored frame-rate cap and ticks the step it matches. set_cap only stores a step and
 * then goes through the same apply as creation and enabling, so the range check covers every
 * route.
 */
#include "game/menus/frame_rate_cap.h"

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/common/pref_defaults.h"

namespace game {

void frame_rate_cap::apply() {
  engine::PrefStore& p = world().prefs();
  set_int_if_missing(p, names::key::fps_cap, default_cap);
  int cap = p.get_int(names::key::fps_cap);
  if (cap < 0 || cap > max_cap) {
    world().log().warning("fps_cap " + std::to_string(cap) + " is out of range, using " +
                          std::to_string(default_cap));
    cap = default_cap;
    // Storing the default replaces the bad value, so the next apply does not warn again.
    p.set_int(names::key::fps_cap, cap);
  }
  world().set_target_frame_rate(cap);
  const auto at = std::find(steps.begin(), steps.end(), cap);
  // A cap may be in range without being a step: 120 is applied but gives -1 here, while 60 gives
  // 1.
  menu_ui::show_only(ticks, at == steps.end() ? -1 : int(at - steps.begin()));
}

void frame_rate_cap::set_cap(int n) {
  world().prefs().set_int(names::key::fps_cap, steps[n == 0 ? 0 : n == 1 ? 1 : 2]);
  apply();
  menu_ui::click(world());
}

void frame_rate_cap::describe(engine::TypeInfo<frame_rate_cap>& t) {
  t.field("ticks", &frame_rate_cap::ticks).operation("set_cap", &frame_rate_cap::set_cap);
}

}  // namespace game
