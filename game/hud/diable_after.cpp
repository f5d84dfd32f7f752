/*
 * Each enabling books a delayed message that reaches `disable` through the operation registered in
 * `describe`, and that deactivates the object.
 */
#include "game/hud/diable_after.h"

#include "engine/core/game_object.h"
#include "game/common/names.h"

namespace game {

void diable_after::on_enable() {
  invoke(names::msg::disable, disable_after);
}

void diable_after::disable() {
  game_object().set_active(false);
}

void diable_after::describe(engine::TypeInfo<diable_after>& t) {
  t.field("disable_after", &diable_after::disable_after).operation("disable", &diable_after::disable);
}

}  // namespace game
