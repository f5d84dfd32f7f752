#include "game/devtools/autoplay_shopper.h"

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/widgets/button.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/menus/inventory.h"
#include "game/menus/main_menu_1.h"
#include "game/menus/purchase_meta.h"
#include "game/menus/store_selection.h"
#include "game/menus/weapon_selection.h"
#include "game/mission/game_manager.h"

namespace game {

namespace {
enum Stage { kOpenLevel, kWeapons, kUpgrades, kItems, kPlay, kDone };
constexpr int kStatsTab = 1;
constexpr std::string_view kUpgradeOrder[] = {"damage", "clipsize", "zoom"};
constexpr int kSniper = 2, kLauncher = 3;
// Frames between two presses: a shown panel runs its enable step first.
constexpr int kPressEvery = 2;
// Respawns' prices kept aside before coins go on what a level can be won without: the launcher (the
// level's rockets fire without it) and air strikes beyond the first few. A level lost on an empty
// purse loses the ones after it.
constexpr int kSpareRespawns = 4;
}  // namespace

int autoplay_shopper::coins() const {
  return world().prefs().get_int(names::key::total_coins);
}

void autoplay_shopper::press(engine::Button& b) {
  b.pointer_down();
  b.pointer_up(true);
  wait_frames_ = kPressEvery;
}

engine::Button* autoplay_shopper::shown_button(std::string_view call, std::optional<int> arg) const {
  for (engine::Button* b : world().find_objects_of_type<engine::Button>())
    for (const engine::ButtonAction& a : b->on_click) {
      const auto* n = a.argument.get_if<int32_t>();
      if (a.call == call && (!arg || (n && *n == *arg)) && b->game_object().active_in_hierarchy()) return b;
    }
  return nullptr;
}

void autoplay_shopper::update() {
  if (wait_frames_ > 0) {
    --wait_frames_;
    return;
  }
  auto* screen = world().find_object_of_type<weapon_selection>();
  switch (stage_) {
    case kOpenLevel:
      if (auto* menu = world().find_object_of_type<main_menu_1>()) {
        menu->level_btn_pressed(GameManager::level_no);
        log("autoplay: shopping with " + std::to_string(coins()) + " coins");
        stage_ = kWeapons;
        wait_frames_ = kPressEvery;
      }
      return;
    case kWeapons:
      if (screen && !buy_weapons(*screen)) stage_ = kUpgrades;
      return;
    case kUpgrades:
      if (screen && !buy_upgrades(*screen)) stage_ = kItems;
      return;
    case kItems:
      if (screen && !buy_items(*screen)) stage_ = kPlay;
      return;
    case kPlay:
      if (!screen) return;
      screen->next_weapon_btn_click(play_weapon);
      log("autoplay: plays with weapon " + std::to_string(play_weapon) + ", " + std::to_string(coins()) +
          " coins left");
      screen->next_pressed();
      stage_ = kDone;
      return;
    default:
      return;
  }
}

bool autoplay_shopper::buy_weapons(weapon_selection& screen) {
  engine::PrefStore& prefs = world().prefs();
  for (int weapon : {kSniper, kLauncher}) {
    if (prefs.get_int(unlocked_key(weapon)) == 1) continue;
    if (screen.current_weapon != weapon) {
      screen.next_weapon_btn_click(weapon);
      wait_frames_ = kPressEvery;
      return true;
    }
    engine::Button* buy = shown_button("buy_weapon");
    if (!buy) return false;
    const engine::Value& arg = buy->on_click.front().argument;
    const std::string* price = arg.get_if<std::string>();
    // The level's rockets fire from the gunship's launcher whether or not it is bought: buying it only
    // starts a mission with it, so it waits until the coins also cover a few levels' respawns.
    const int keep = weapon == kLauncher ? kSpareRespawns * respawn_reserve : 0;
    if (!price || coins() < menu_ui::read_int(*price) + keep) return false;
    log("autoplay: buys weapon " + std::to_string(weapon) + " for " + *price);
    press(*buy);
    return true;
  }
  return false;
}

bool autoplay_shopper::buy_upgrades(weapon_selection& screen) {
  if (!menu_ui::shown(screen.upgrade_panel)) {
    if (stats_tab_open_) return false;  // back from the upgrade screen
    if (screen.current_weapon != play_weapon) {
      screen.next_weapon_btn_click(play_weapon);
      wait_frames_ = kPressEvery;
      return true;
    }
    engine::Button* open = shown_button("upgrade_weapon", play_weapon);
    if (!open) return false;  // a gun without upgrades, or not owned
    press(*open);
    return true;
  }
  if (!stats_tab_open_) {
    engine::Button* tab = shown_button("ChangeInventory", kStatsTab);
    if (!tab) return false;
    press(*tab);
    stats_tab_open_ = true;
    return true;
  }
  for (std::string_view stat : kUpgradeOrder)
    for (engine::Button* b : world().find_objects_of_type<engine::Button>()) {
      if (!b->game_object().active_in_hierarchy()) continue;
      for (const engine::ButtonAction& a : b->on_click) {
        engine::GameObject* row = a.call == "upgrade_pressed" ? a.target.get() : nullptr;
        const auto* stat_row = row ? row->get_component<inventory>() : nullptr;
        if (!stat_row || stat_row->weapon_number != play_weapon || stat_row->inventory_name != stat) continue;
        const std::string price = menu_ui::text_of(stat_row->upgrade_price_text);
        if (coins() - menu_ui::read_int(price) < respawn_reserve) continue;
        log("autoplay: upgrades " + std::string(stat) + " of weapon " + std::to_string(play_weapon) +
            " for " + price);
        press(*b);
        return true;
      }
    }
  engine::Button* back = shown_button("back_of_upgrade");
  if (!back) return false;
  press(*back);
  return true;
}

bool autoplay_shopper::buy_items(weapon_selection& screen) {
  engine::PrefStore& prefs = world().prefs();
  if (!world().find_object_of_type<store_selection>()) {
    screen.open_store();
    wait_frames_ = kPressEvery;
    return true;
  }
  struct Want {
    const char* call;
    std::string_view key;
    int stock;
    int keep;  // coins left over after the purchase, at least
  };
  // Medic kits heal for less than a respawn costs, and the first air strikes clear more than a respawn
  // gives back; grenades keep a respawn's price in reserve, so a lost try still leaves the coins for
  // one in the next. The later levels send more soldiers of more health than bullets clear before they
  // wear the gunner down: there a player with coins to spare takes more air strikes, one more for
  // every `levels_per_air_strike` levels.
  const int more_strikes =
      std::min(max_air_strikes, air_strikes + GameManager::level_no / std::max(1, levels_per_air_strike));
  const Want wants[] = {
      {"buy_medic_pack", names::key::medic_pack_count, medic_kits, reserve},
      {"buy_air_strike_pack", names::key::air_strike_count, air_strikes, reserve},
      {"buy_grenade_pack", names::key::grenade_count, grenades, respawn_reserve},
      {"buy_air_strike_pack", names::key::air_strike_count, more_strikes, kSpareRespawns * respawn_reserve}};
  for (const Want& w : wants) {
    if (prefs.get_int(w.key) >= w.stock) continue;
    engine::Button* b = shown_button(w.call);
    const auto* pack = b ? b->game_object().get_component<purchase_meta>() : nullptr;
    if (!pack || coins() - pack->price < w.keep) continue;
    log(std::string("autoplay: ") + w.call + " for " + std::to_string(pack->price));
    press(*b);
    return true;
  }
  if (auto* store = world().find_object_of_type<store_selection>()) store->back_pressed();
  return false;
}

void autoplay_shopper::describe(engine::TypeInfo<autoplay_shopper>& t) {
  t.field("reserve", &autoplay_shopper::reserve)
      .field("respawn_reserve", &autoplay_shopper::respawn_reserve)
      .field("medic_kits", &autoplay_shopper::medic_kits)
      .field("air_strikes", &autoplay_shopper::air_strikes)
      .field("levels_per_air_strike", &autoplay_shopper::levels_per_air_strike)
      .field("max_air_strikes", &autoplay_shopper::max_air_strikes)
      .field("grenades", &autoplay_shopper::grenades)
      .field("play_weapon", &autoplay_shopper::play_weapon);
}

}  // namespace game
