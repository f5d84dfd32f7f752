/*
 * Re-arms and fires the once-per-showing reveal: `once` is cleared on every new showing, and empty
 * references in the list are skipped.
 */
#include "game/hud/curve_popup.h"

namespace game {

void curve_popup::begin_showing() {
  once = false;
  for (const engine::ObjectRef& o : next_obj)
    if (engine::GameObject* g = o.get()) g->set_active(false);
}

void curve_popup::reveal_at(float at) {
  if (once || !reached(at)) return;
  once = true;
  for (const engine::ObjectRef& o : next_obj)
    if (engine::GameObject* g = o.get()) g->set_active(true);
}

}  // namespace game
