/*
 * Switches tabs by hiding the entries of three lists and then showing the one at the chosen index
 * in each.
 */
#include "game/menus/store_item_open.h"

#include "engine/core/world.h"
#include "game/common/menu_ui.h"

namespace game {

void store_item_open::open(int k) {
  menu_ui::show_all(items, false);
  menu_ui::show_all(items_button, false);
  menu_ui::show_all(items_upgrade, false);
  auto show_at = [k](const std::vector<engine::ObjectRef>& list) {
    // Each list is checked by its own size, so a shorter one just shows nothing, and a negative
    // index leaves all three hidden.
    if (k >= 0 && size_t(k) < list.size()) menu_ui::show(list[size_t(k)], true);
  };
  show_at(items);
  show_at(items_button);
  show_at(items_upgrade);
}

void store_item_open::describe(engine::TypeInfo<store_item_open>& t) {
  t.field("items", &store_item_open::items)
      .field("items_upgrade", &store_item_open::items_upgrade)
      .field("items_button", &store_item_open::items_button)
      .operation("item_clicked", &store_item_open::item_clicked);
}

}  // namespace game
