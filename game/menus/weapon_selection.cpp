/*
 * Runs the weapon pages of the menu: browsing, buying, upgrading and leaving for the mission.
 * current_weapon is the page being looked at, while game_data holds the chosen weapon;
 * activate_weapon copies the choice into the page, and set_game_data_values copies the page back
 * into the choice together with its statistics. Weapon numbers start at 1, and they index the guns
 * list directly, so its slot 0 is never counted as a weapon.
 */
#include "game/menus/weapon_selection.h"

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/component_calls.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/menus/guns.h"
#include "game/menus/inventory.h"
#include "game/menus/weapon_grade.h"
#include "game/profile/game_data.h"

namespace game {

using menu_ui::show;

// Weapon 2, for example, gives "weapons_unlocked_2"; buy_weapon stores 1 under this key.
std::string unlocked_key(int weapon) {
  return "weapons_unlocked_" + std::to_string(weapon);
}

void weapon_selection::on_enable() {
  show_total_coins();
  activate_weapon();
  // Slot 0 is not a weapon, so a list of 4 entries gives 3, which is also the highest valid weapon
  // number.
  total_weapons = int(guns.size()) - 1;
}

void weapon_selection::start() {
  ads_obj = world().find_with_tag(names::tag::ads_obj);
}

void weapon_selection::show_page(int weapon, bool on) {
  // Numbers outside the list are ignored, so callers can pass current_weapon without checking it
  // first.
  if (weapon >= 0 && size_t(weapon) < guns.size()) show(guns[size_t(weapon)], on);
}

// Brings the pages in line with the weapon stored in game_data. A stored 0 or a number outside the
// list falls back to weapon 1: with 4 entries, 7 is logged and page 1 opens, while 0 opens page 1
// without a log line. The number finally used goes to the preferences too.
void weapon_selection::activate_weapon() {
  int a = game_data::get_Instance(world())->get_ist_weapon_no();
  menu_ui::show_only(active_guns, a);
  const bool out_of_range = a < 0 || size_t(a) >= guns.size();
  if (out_of_range) log("guns number is wrongly selected");
  if (a == 0 || out_of_range) a = 1;
  for (size_t i = 1; i < guns.size(); ++i) show(guns[i], int(i) == a);
  current_weapon = a;
  world().prefs().set_int(names::key::current_weapon, a);
}

void weapon_selection::next_weapon_btn_click(int no) {
  // The old page has to be hidden before current_weapon changes, since that number is the only
  // record of which page is open.
  show_page(current_weapon, false);
  // The button passes the page to open, not a step. With 3 weapons, 4 wraps round to 1.
  current_weapon = no > total_weapons ? 1 : no;
  menu_ui::show_only(active_guns, current_weapon);
  show_page(current_weapon, true);
  menu_ui::click(world());
}

void weapon_selection::prev_weapon_btn_click() {
  show_page(current_weapon, false);
  // Going back from weapon 1 leads to the last one, and so does going back from 0, which would
  // otherwise give -1.
  const bool wrap = current_weapon == 1 || current_weapon - 1 < 0;
  current_weapon = wrap ? total_weapons : current_weapon - 1;
  show_page(current_weapon, true);
  menu_ui::click(world());
}

void weapon_selection::buy_weapon(engine::Value price_text) {
  // The label stays empty unless the value holds an object or a string; the price is then parsed
  // from whatever text was found.
  std::string label;
  if (const auto* obj = price_text.get_if<engine::ObjectRef>()) label = menu_ui::text_of(*obj);
  if (const auto* s = price_text.get_if<std::string>()) label = *s;
  const int coins = menu_ui::coins(world());
  const int price = menu_ui::read_int(label);
  // An exact balance is enough: 500 coins buy a weapon priced 500 and leave 0.
  if (coins >= price) {
    engine::PrefStore& p = world().prefs();
    p.set_int(unlocked_key(current_weapon), 1);
    p.set_int(names::key::current_weapon, current_weapon);
    // This must come before activate_weapon, which reads the number back from game_data and would
    // otherwise reopen the previously chosen weapon.
    game_data::get_Instance(world())->set_ist_weapon_no(current_weapon);
    for (size_t i = 1; i < guns.size(); ++i) show(guns[i], false);
    activate_weapon();
    p.set_int(names::key::total_coins, coins - price);
    // The display reads the stored balance, so it is refreshed only after the reduced amount has
    // been written.
    show_total_coins();
  } else {
    show(not_enough_coinobj, true);
  }
  menu_ui::click(world());
}

void weapon_selection::set_game_data_values() {
  game_data* store = game_data::get_Instance(world());
  store->set_ist_weapon_no(current_weapon);
  engine::PrefStore& p = world().prefs();
  // The statistics come from the preferences under keys built from the weapon number and a suffix;
  // a missing entry reads as 0.
  store->ist_clip_size = p.get_int(game_data::stat_key(current_weapon, "_clipsize"), 0);
  store->ist_damage = p.get_int(game_data::stat_key(current_weapon, "_damage"), 0);
  // Each statistic from its own row: the mission's gun hand reloads all four from these same keys, so
  // a zoom taken from the stability row would be thrown away there.
  store->zoom = p.get_int(game_data::stat_key(current_weapon, "_zoom"), 0);
  store->ist_stability = p.get_int(game_data::stat_key(current_weapon, "_stability"), 0);
}

void weapon_selection::next_pressed() {
  // The choice and its statistics are stored before loading is requested, so game_data already
  // describes the weapon on screen.
  set_game_data_values();
  game_object().set_active(false);
  Hide_Banner();
  Show_Banner();
  show(loading_panel, true);
  if (engine::GameObject* screen = loading_panel.get())
    screen->send_message(names::msg::start_loading, "assult_scene");
  menu_ui::click(world());
}

void weapon_selection::back_pressed() {
  send_to_tag(world(), names::tag::custom_banner, names::msg::screen_change);
  game_object().set_active(false);
  show(level_sel_panel, true);
  menu_ui::click(world());
}

// Swaps the weapon button for the upgrade panel, opened at page `no`; back_of_upgrade undoes the
// swap.
void weapon_selection::upgrade_weapon(int no) {
  menu_ui::show_only(upgrade_guns, no);
  show(upgrade_panel, true);
  show(weapon_button, false);
}

void weapon_selection::back_of_upgrade() {
  show(upgrade_panel, false);
  show(weapon_button, true);
  // The upgrades just bought changed the balance and the weapon's bars behind the upgrade panel.
  show_total_coins();
  for (weapon_grade* badge : game_object().get_components_in_children<weapon_grade>())
    badge->show_total_coins();
  for (inventory* bar : game_object().get_components_in_children<inventory>()) bar->show_step();
}

void weapon_selection::open_store() {
  show(store_panel, true);
}

void weapon_selection::show_total_coins() {
  menu_ui::set_text(total_coins_text, std::to_string(menu_ui::coins(world())));
}

void weapon_selection::Show_Banner() {
  menu_ui::show_banner(ads_obj, "fb");
}

void weapon_selection::Hide_Banner() {
  menu_ui::hide_banner(ads_obj);
}

void weapon_selection::rate_us_pressed() {
  menu_ui::click(world());
}

// ads_obj is left out of the registered fields because start looks it up by tag.
void weapon_selection::describe(engine::TypeInfo<weapon_selection>& t) {
  using w = weapon_selection;
  t.field("guns", &w::guns)
      .field("active_guns", &w::active_guns)
      .field("upgrade_guns", &w::upgrade_guns)
      .field("total_weapons", &w::total_weapons)
      .field("current_weapon", &w::current_weapon)
      .field("total_coins_text", &w::total_coins_text)
      .field("loading_panel", &w::loading_panel)
      .field("not_enough_coinobj", &w::not_enough_coinobj)
      .field("level_sel_panel", &w::level_sel_panel)
      .field("store_panel", &w::store_panel)
      .field("upgrade_panel", &w::upgrade_panel)
      .field("weapon_button", &w::weapon_button)
      .operation("next_weapon_btn_click", &w::next_weapon_btn_click)
      .operation("prev_weapon_btn_click", &w::prev_weapon_btn_click)
      .operation("buy_weapon", &w::buy_weapon)
      .operation("set_game_data_values", &w::set_game_data_values)
      .operation("next_pressed", &w::next_pressed)
      .operation("back_pressed", &w::back_pressed)
      .operation("upgrade_weapon", &w::upgrade_weapon)
      .operation("back_of_upgrade", &w::back_of_upgrade)
      .operation("open_store", &w::open_store)
      .operation("show_total_coins", &w::show_total_coins)
      .operation("Show_Banner", &w::Show_Banner)
      .operation("Hide_Banner", &w::Hide_Banner)
      .operation("rate_us_pressed", &w::rate_us_pressed)
      .operation("activate_weapon", &w::activate_weapon);
}

}  // namespace game
