/*
 * Shows the level of one weapon statistic and sells its next step for coins. awake builds the
 * preference key and seeds the level, show_step turns the level into the bar, the price label and
 * next_invent_no, and upgrade_pressed buys with what show_step left behind. The price is read back
 * from the label, so show_step must have run before a purchase.
 */
#include "game/menus/inventory.h"

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/common/pref_defaults.h"

namespace game {

void inventory::awake() {
  // Weapon 2 with the statistic "damage" gets the key "weapon_2_damage".
  weapon_name = "weapon_" + std::to_string(weapon_number) + "_" + inventory_name;
  engine::PrefStore& p = world().prefs();
  set_int_if_missing(p, weapon_name, initial_value);
}

void inventory::show_step() {
  const int a = world().prefs().get_int(weapon_name);
  // Each level is a fifth of the bar, so level 3 fills 0.6 of it and level 5 all of it, whatever
  // final_value is.
  menu_ui::set_fill(bar_image, float(a) * 0.2f);
  if (a < final_value) {
    // Prices are indexed by the level being bought, not the current one: at level 1 the label
    // shows upgrade_prices[2].
    const size_t step = size_t(a + 1);
    if (a + 1 < 0 || step >= upgrade_prices.size()) {
      log("no upgrade price for step " + std::to_string(a + 1) + " of " + weapon_name);
      menu_ui::set_text(upgrade_price_text, "0");
    } else {
      menu_ui::set_text(upgrade_price_text, std::to_string(upgrade_prices[step]));
    }
    next_invent_no = a + 1;
  } else {
    menu_ui::show(upgrade_btn, false);
    menu_ui::set_text(upgrade_price_text, "UPGRADED");
    // At the last level the next step equals the current one, so storing it again would not raise
    // the statistic.
    next_invent_no = a;
  }
}

void inventory::upgrade_pressed() {
  const int coins = menu_ui::coins(world());
  const int price = menu_ui::read_int(menu_ui::text_of(upgrade_price_text));
  if (coins >= price) {
    world().prefs().set_int(weapon_name, next_invent_no);
    // This rewrites the label with the following step's price or "UPGRADED"; the deduction below
    // is unaffected because price was copied beforehand.
    show_step();
    world().prefs().set_int(names::key::total_coins, coins - price);
    if (engine::GameObject* panel = world().find("weapon_upgrade_panel"))
      panel->send_message(names::msg::show_total_coins);
  } else if (engine::GameObject* nec = not_enough_coinobj.get()) {
    nec->set_active(true);
    // The coin panel is given this row's object as the previous panel, and the row then hides
    // itself.
    nec->send_message(names::msg::set_prev_panel, &game_object());
    game_object().set_active(false);
  }
}

void inventory::describe(engine::TypeInfo<inventory>& t) {
  t.field("weapon_number", &inventory::weapon_number)
      .field("inventory_name", &inventory::inventory_name)
      .field("initial_value", &inventory::initial_value)
      .field("final_value", &inventory::final_value)
      .field("upgrade_prices", &inventory::upgrade_prices)
      .field("bar_image", &inventory::bar_image)
      .field("upgrade_price_text", &inventory::upgrade_price_text)
      .field("upgrade_btn", &inventory::upgrade_btn)
      .field("not_enough_coinobj", &inventory::not_enough_coinobj)
      .field("weapon_name", &inventory::weapon_name)
      .field("next_invent_no", &inventory::next_invent_no)
      .operation("upgrade_pressed", &inventory::upgrade_pressed)
      .operation("show_step", &inventory::show_step);
}

}  // namespace game
