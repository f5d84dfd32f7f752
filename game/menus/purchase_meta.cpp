/*
 * Writes the pack's price on its label once at start; a price changed later does not reach the
 * label by itself, and a pack without a label is skipped.
 */
#include "game/menus/purchase_meta.h"

#include <string>

#include "game/common/menu_ui.h"

namespace game {

void purchase_meta::start() {
  if (text_label) menu_ui::set_text(text_label, std::to_string(price));
}

void purchase_meta::describe(engine::TypeInfo<purchase_meta>& t) {
  t.field("price", &purchase_meta::price)
      .field("number_of_items", &purchase_meta::number_of_items)
      .field("text_label", &purchase_meta::text_label);
}

}  // namespace game
