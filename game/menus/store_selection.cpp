/*
 * Runs the item store: a buy button is resolved to its pack, the price is taken from the stored
 * coins, the items are added and the displays are refreshed. A purchase that cannot be paid opens
 * the not-enough-coins panel instead and names this store as the panel to return to. The total
 * fields are copies of the stored counts on which add_items builds, so get_count_of_items has to
 * run before a purchase and after each change. In a mission the store stops time when it opens,
 * and back_pressed starts it again.
 */
#include "game/menus/store_selection.h"

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/component_calls.h"
#include "game/common/hierarchy.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/menus/purchase_meta.h"
#include "game/menus/show_values.h"

namespace game {

namespace {
// The order here is grenades, air strikes, medic kits, while add_items takes medic, air strike,
// grenade. Offer 2, {3, 2, 2}, is thus 3 grenades, 2 air strikes and 2 medic kits. Keep the fields
// named at the call so the two orders are not mixed up.
struct offer {
  int grenades, air_strikes, medic_kits;
};
// Offers 1, 2 and 3; slot 0 belongs to none.
constexpr offer kOffers[] = {{0, 0, 0}, {2, 1, 2}, {3, 2, 2}, {2, 3, 3}};
}  // namespace

void store_selection::start() {
  button_item_clicked(panel_to_activate);
  // An object tagged Player means the store belongs to a running mission. This has to be known
  // before get_count_of_items and the time freeze below, which both depend on it.
  is_game_play = world().find_with_tag(names::tag::Player) != nullptr;
  get_count_of_items();
  if (is_game_play) world().set_time_scale(0);
  started_ = true;
}

void store_selection::on_enable() {
  // The first enabling is left to start, since is_game_play is not yet worked out. Later ones
  // refresh the counts and stop time again here.
  if (!started_) return;
  if (is_game_play) world().set_time_scale(0);
  get_count_of_items();
}

void store_selection::get_count_of_items() {
  engine::PrefStore& p = world().prefs();
  total_coins = p.get_int(names::key::total_coins);
  total_medi_pack = p.get_int(names::key::medic_pack_count);
  total_air_strike_pack = p.get_int(names::key::air_strike_count);
  total_grenade_pack = p.get_int(names::key::grenade_count);
  total_rocket_pack = p.get_int(names::key::rocket_count);
  show_values_function();
  // Outside a mission the refresh ends with the displays. In a mission the controller object is
  // also called, after the counts are in the store.
  if (!is_game_play) return;
  if (engine::GameObject* items = world().find_with_tag(names::tag::store_item_controller))
    call_component(*items, names::type::store_item_controller, names::msg::calculate_variable_values, {},
                   false);
}

void store_selection::show_values_function() {
  show_values::refresh_all(world());
}

// Accepts the button either as an object reference or as a name. A name is searched for in this
// object's own tree, and the first match wins. The result is null when nothing is found or the
// object has no purchase_meta, and the buy methods then sell nothing.
purchase_meta* store_selection::pack_of(const engine::Value& button) {
  engine::GameObject* pressed = nullptr;
  if (const auto* ref = button.get_if<engine::ObjectRef>()) {
    pressed = ref->get();
  } else if (const auto* name = button.get_if<std::string>()) {
    each_in_tree(game_object(), [&](engine::GameObject& o) {
      if (!pressed && o.name() == *name) pressed = &o;
    });
  }
  auto* pack = pressed ? pressed->get_component<purchase_meta>() : nullptr;
  if (!pack) log("store: the pressed button has no pack");
  return pack;
}

// Returns true only when the price has been taken. With 50 coins a price of 50 passes and leaves
// 0, while a price of 51 changes no coins and opens the panel.
bool store_selection::pay(const purchase_meta& pack) {
  engine::PrefStore& p = world().prefs();
  // Read from the store rather than from total_coins, so the check does not depend on when the
  // copies were last refreshed.
  const int coins = p.get_int(names::key::total_coins);
  if (coins < pack.price) {
    menu_ui::show(nec_panel, true);
    if (engine::GameObject* nec = nec_panel.get())
      nec->send_message(names::msg::set_prev_panel, &game_object());
    // The store stays open beneath the panel, whose shade keeps it from being pressed meanwhile.
    return false;
  }
  p.set_int(names::key::total_coins, coins - pack.price);
  return true;
}

// Adds to the cached totals: with total_medi_pack at 2, a pack of 3 stores 5. A zero amount leaves
// its key untouched. The refresh at the end updates the copies, without which a second purchase
// would start from the old count and overwrite the first.
void store_selection::add_items(int medic, int air_strike, int grenade) {
  engine::PrefStore& p = world().prefs();
  if (medic) p.set_int(names::key::medic_pack_count, total_medi_pack + medic);
  if (air_strike) p.set_int(names::key::air_strike_count, total_air_strike_pack + air_strike);
  if (grenade) p.set_int(names::key::grenade_count, total_grenade_pack + grenade);
  get_count_of_items();
}

void store_selection::buy_medic_pack(engine::Value button) {
  // The order matters: pay runs only for a pack that was found, and items are added only after pay
  // succeeds. The click follows in either case.
  if (const purchase_meta* pack = pack_of(button); pack && pay(*pack)) add_items(pack->number_of_items, 0, 0);
  menu_ui::click(world());
}

void store_selection::buy_air_strike_pack(engine::Value button) {
  if (const purchase_meta* pack = pack_of(button); pack && pay(*pack)) add_items(0, pack->number_of_items, 0);
  menu_ui::click(world());
}

void store_selection::buy_grenade_pack(engine::Value button) {
  if (const purchase_meta* pack = pack_of(button); pack && pay(*pack)) add_items(0, 0, pack->number_of_items);
  menu_ui::click(world());
}

void store_selection::buy_offer_pack(engine::Value button) {
  const purchase_meta* pack = pack_of(button);
  // A missing pack gives 0, but both branches below test the pack first, so it is not also logged
  // as an unknown offer. The range check comes before pay and also keeps the index inside kOffers.
  const int n = pack ? pack->number_of_items : 0;
  if (pack && (n < 1 || n > 3)) {
    // Only offers 1-3 exist; taking coins for an unknown one would sell nothing.
    log("store: unknown offer " + std::to_string(n));
  } else if (pack && pay(*pack)) {
    add_items(kOffers[n].medic_kits, kOffers[n].air_strikes, kOffers[n].grenades);
  }
  menu_ui::click(world());
}

void store_selection::back_pressed() {
  // In a mission the store closes and time runs again whether or not there is a panel to return
  // to.
  if (is_game_play) {
    world().set_time_scale(1);
    hide();
    send_to_tag(world(), names::tag::ads_obj, names::msg::hide_banner);
    send_to_tag(world(), names::tag::ingamegui, names::msg::enable_para_objs);
    menu_ui::show(prev_panel, true);
  } else if (prev_panel) {
    menu_ui::show(prev_panel, true);
    hide();
  }
  menu_ui::click(world());
}

// Remembers the panel that back_pressed will show again, then closes the store in the same call.
void store_selection::prev_panel_store(engine::ObjectRef panel) {
  prev_panel = panel;
  hide();
}

void store_selection::prev_panel_1_store(engine::ObjectRef panel) {
  prev_panel_1 = panel;
  hide();
}

// One index drives both lists, so a panel and its button must stand at the same position in each.
void store_selection::button_item_clicked(int no) {
  menu_ui::show_only(store_item_panel, no);
  menu_ui::show_only(store_item_button, no);
}

// A panel that is already visible is left alone rather than shown a second time.
void store_selection::open_nec_panel() {
  if (!menu_ui::shown(nec_panel)) menu_ui::show(nec_panel, true);
}

// Deactivating does not touch the time scale, so a caller closing the store in a mission has to
// restore it, as back_pressed does. The next activation passes through on_enable.
void store_selection::hide() {
  game_object().set_active(false);
}

void store_selection::describe(engine::TypeInfo<store_selection>& t) {
  using S = store_selection;
  t.field("nec_panel", &S::nec_panel)
      .field("store_item_panel", &S::store_item_panel)
      .field("store_item_button", &S::store_item_button)
      .field("panel_to_activate", &S::panel_to_activate)
      .field("prev_panel", &S::prev_panel)
      .field("prev_panel_1", &S::prev_panel_1)
      .field("is_game_play", &S::is_game_play)
      .field("total_coins", &S::total_coins)
      .field("total_medi_pack", &S::total_medi_pack)
      .field("total_air_strike_pack", &S::total_air_strike_pack)
      .field("total_grenade_pack", &S::total_grenade_pack)
      .field("total_rocket_pack", &S::total_rocket_pack)
      .operation("buy_medic_pack", &S::buy_medic_pack)
      .operation("buy_air_strike_pack", &S::buy_air_strike_pack)
      .operation("buy_grenade_pack", &S::buy_grenade_pack)
      .operation("buy_offer_pack", &S::buy_offer_pack)
      .operation("back_pressed", &S::back_pressed)
      .operation("set_prev_panel", &S::set_prev_panel)
      .operation("set_prev_1_panel", &S::set_prev_1_panel)
      .operation("prev_panel_store", &S::prev_panel_store)
      .operation("prev_panel_1_store", &S::prev_panel_1_store)
      .operation("button_item_clicked", &S::button_item_clicked)
      .operation("open_nec_panel", &S::open_nec_panel)
      .operation("show_values_function", &S::show_values_function)
      .operation("back_simple", &S::back_simple)
      .operation("header_off", &S::header_off)
      .operation("close_panels", &S::close_panels)
      .operation("open_store_panel_no", &S::open_store_panel_no)
      .operation("get_count_of_items", &S::get_count_of_items);
}

}  // namespace game
