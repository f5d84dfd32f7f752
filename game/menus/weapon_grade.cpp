/*
 * Writes the current coin balance into a text object, read afresh on each call, so callers repeat
 * it after spending coins.
 */
#include "game/menus/weapon_grade.h"

#include "engine/core/world.h"
#include "game/common/menu_ui.h"

namespace game {

void weapon_grade::show_total_coins() {
  menu_ui::set_text(coins_text, std::to_string(menu_ui::coins(world())));
}

void weapon_grade::describe(engine::TypeInfo<weapon_grade>& t) {
  t.field("coins_text", &weapon_grade::coins_text)
      .operation("show_total_coins", &weapon_grade::show_total_coins);
}

}  // namespace game
