/*
 * Drives the weapon screen, the upgrade rows and the upgrade tabs in small worlds built by hand,
 * so the expected prices and levels are fixed here and not by a scene. The builders wire the
 * components and return raw pointers into the world, which stay usable while the MenuWorld lives.
 * A test stores the preferences it needs before building, steps once so that start-up work runs,
 * then calls the button handlers directly. Coins, ownership, selection and upgrade levels are kept
 * in preferences, while the hand-over to the mission goes through the game_data store. Results are
 * read from those two places and from labels and active flags.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/menus/equip_weapon_buttons.h"
#include "game/menus/guns.h"
#include "game/menus/inventory.h"
#include "game/menus/loading_text.h"
#include "game/menus/store_item_open.h"
#include "game/menus/weapon_grade.h"
#include "game/menus/weapon_selection.h"
#include "game/profile/game_data.h"
#include "tests/game/menus/menu_test_support.h"

namespace {

using menus_test::MenuWorld;

// The first three lists have a placeholder at index 0, so weapon n is at [n]. The equip list has
// none and starts with weapon 1, which makes equip[1] the buttons of weapon 2.
struct Pages {
  game::weapon_selection* screen = nullptr;
  std::vector<engine::GameObject*> pages, markers, locks;  // index = weapon number
  engine::GameObject *coins = nullptr, *nec = nullptr, *loading = nullptr, *levels = nullptr;
  std::vector<game::equip_weapon_buttons*> equip;
};

// A weapon screen with three pages; each page has a lock (with its buy button) and equip buttons.
Pages build_pages(MenuWorld& w) {
  Pages p;
  engine::World& world = w.world;
  world.begin_build();
  engine::GameObject& root = world.create_object("weapon_selection");
  // Stays inactive until the last line of the builder, so the screen, its pages and their buttons
  // wake with their references already filled in.
  root.set_active(false);
  p.coins = &world.create_object("coins");
  world.add_component<engine::Text>(*p.coins);
  p.nec = &world.create_object("nec");
  p.nec->set_active(false);
  p.levels = &world.create_object("levels");
  p.levels->set_active(false);
  // This panel, like the coin label and the other two panels, is created outside the screen's
  // root. Pressing next hides the root, and a loading panel beneath it would vanish as well.
  p.loading = &world.create_object("loading");
  p.loading->set_active(false);
  auto& screen_text = world.create_object("loading_caption");
  world.add_component<engine::Text>(screen_text);
  world.add_component<game::loading_text>(*p.loading).percentage_loaded = screen_text;
  p.screen = &world.add_component<game::weapon_selection>(root);
  p.screen->total_coins_text = p.coins;
  p.screen->not_enough_coinobj = p.nec;
  p.screen->loading_panel = p.loading;
  p.screen->level_sel_panel = p.levels;
  // Runs from 0 so that list positions equal weapon numbers. Slot 0 has an empty gun reference but
  // a real marker, which is the one lit while the stored selection is still 0.
  for (int n = 0; n <= 3; ++n) {
    engine::GameObject& page = world.create_object("page", &root.transform());
    engine::GameObject& marker = world.create_object("marker", &root.transform());
    p.pages.push_back(&page);
    p.markers.push_back(&marker);
    p.screen->guns.push_back(n ? engine::ObjectRef(page) : engine::ObjectRef());
    p.screen->active_guns.push_back(marker);
    if (n == 0) continue;
    auto& g = world.add_component<game::guns>(page);
    g.this_weapon_no = n;
    engine::GameObject& lock = world.create_object("lock", &page.transform());
    g.locked_obj = lock;
    p.locks.push_back(&lock);
    engine::GameObject& buttons = world.create_object("buttons", &page.transform());
    auto& e = world.add_component<game::equip_weapon_buttons>(buttons);
    e.equip_btn_obj = world.create_object("equip", &buttons.transform());
    e.equiped_btn_obj = world.create_object("equipped", &buttons.transform());
    e.play_button = world.create_object("play", &buttons.transform());
    p.equip.push_back(&e);
  }
  // Shifts the locks by one so that locks[n] belongs to weapon n, since the loop added none for
  // slot 0.
  p.locks.insert(p.locks.begin(), nullptr);
  world.end_build(world.roots());
  root.set_active(true);
  return p;
}

// Weapon 1 is owned from the first start although the stored selection stays 0, so page 1 is shown
// while marker 0 is lit. The four gun slots count as three weapons because slot 0 is empty.
TEST(WeaponScreen, FirstStartOwnsWeaponOneAndShowsItsPage) {
  MenuWorld w;
  Pages p = build_pages(w);
  w.step();
  EXPECT_EQ(w.prefs.get_int("weapons_unlocked_1"), 1);
  EXPECT_EQ(w.prefs.get_int("weapons_unlocked_2"), 0);
  EXPECT_EQ(w.prefs.get_int("weapons_unlocked_3"), 0);
  // Checked apart from the value, since reading 0 alone would not show that the key had been
  // stored.
  EXPECT_TRUE(w.prefs.has_key("weapon_sel_1"));
  EXPECT_EQ(w.prefs.get_int("weapon_sel_1"), 0);
  EXPECT_TRUE(p.markers[0]->active_self());
  EXPECT_EQ(p.screen->current_weapon, 1);
  EXPECT_EQ(p.screen->total_weapons, 3);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(p.pages[size_t(n)]->active_self(), n == 1);
  EXPECT_FALSE(p.locks[1]->active_self());
  p.screen->next_weapon_btn_click(2);
  // The fallback of -1 would be returned for a missing key, so a result of 0 shows that the locked
  // state itself is stored by now.
  EXPECT_EQ(w.prefs.get_int("weapons_unlocked_2", -1), 0);
  EXPECT_TRUE(p.locks[2]->active_self());
}

// The forward call takes the number of the page to show, not a distance. Page 4 of three therefore
// becomes page 1, going back from 1 gives 3, and asking for 2 from there must also hide page 3.
TEST(WeaponScreen, PagingWrapsAtBothEnds) {
  MenuWorld w;
  Pages p = build_pages(w);
  w.step();
  p.screen->next_weapon_btn_click(4);
  EXPECT_EQ(p.screen->current_weapon, 1);
  EXPECT_TRUE(p.pages[1]->active_self());
  EXPECT_TRUE(p.markers[1]->active_self());
  p.screen->prev_weapon_btn_click();
  EXPECT_EQ(p.screen->current_weapon, 3);
  EXPECT_TRUE(p.pages[3]->active_self());
  EXPECT_FALSE(p.pages[1]->active_self());
  p.screen->next_weapon_btn_click(2);
  EXPECT_TRUE(p.pages[2]->active_self());
  EXPECT_FALSE(p.pages[3]->active_self());
}

// Missing keys are recorded as -99, so comparing two snapshots also notices a key that was newly
// created with the value 0.
std::map<std::string, int> int_keys(engine::PrefStore& prefs) {
  std::map<std::string, int> out;
  for (const char* k : {"total_coins", "weapons_unlocked_1", "weapons_unlocked_2", "weapons_unlocked_3",
                        "weapon_sel_1", "current_weapon"})
    out[k] = prefs.has_key(k) ? prefs.get_int(k) : -99;
  return out;
}

// One coin short: 149 against a price of 150, the nearest amount that must be refused.
TEST(WeaponScreen, BuyingWithTooFewCoinsOpensTheNotEnoughPanelAndChangesNothing) {
  MenuWorld w;
  w.prefs.set_int("total_coins", 149);
  Pages p = build_pages(w);
  w.step();
  p.screen->next_weapon_btn_click(2);
  // Taken after the page change, so a difference can come just from the attempted purchase.
  const auto before = int_keys(w.prefs);
  // Sent by operation name with a text argument instead of a direct call, so the name binding and
  // the conversion of the price are exercised too.
  w.world.send_message(p.screen->game_object(), "buy_weapon", "150");
  EXPECT_TRUE(p.nec->active_self());
  EXPECT_EQ(int_keys(w.prefs), before);
  EXPECT_TRUE(p.locks[2]->active_self());
}

// Holding exactly the price is enough: 150 - 150 leaves 0. The purchase also selects the weapon,
// so its page offers play straight away, with no equip step between.
TEST(WeaponScreen, BuyingTakesThePriceOnceAndSelectsTheWeapon) {
  MenuWorld w;
  w.prefs.set_int("total_coins", 150);
  Pages p = build_pages(w);
  engine::GameObject& label = w.text_object("price", "150");
  w.step();
  p.screen->next_weapon_btn_click(2);
  // This overload takes the price from the label's text, where the previous test passed the number
  // as a string.
  p.screen->buy_weapon(engine::ObjectRef(label));
  EXPECT_EQ(w.prefs.get_int("total_coins"), 0);
  EXPECT_EQ(w.prefs.get_int("weapons_unlocked_2"), 1);
  EXPECT_EQ(w.prefs.get_int("weapon_sel_1"), 2);
  EXPECT_EQ(w.prefs.get_int("current_weapon"), 2);
  EXPECT_EQ(MenuWorld::text(*p.coins), "0");
  EXPECT_FALSE(p.nec->active_self());
  EXPECT_TRUE(p.pages[2]->active_self());
  EXPECT_TRUE(p.markers[2]->active_self());
  EXPECT_FALSE(p.locks[2]->active_self());
  // Index 1 of this list is weapon 2, the one just bought.
  EXPECT_TRUE(p.equip[1]->play_button->active_self());
  EXPECT_FALSE(p.equip[1]->equip_btn_obj->active_self());
}

// The equip handler takes no weapon number; what it selects is the page that paging last showed,
// here page 3, whose buttons are equip[2].
TEST(WeaponScreen, EquippingSelectsThePageShown) {
  MenuWorld w;
  Pages p = build_pages(w);
  w.step();
  p.screen->next_weapon_btn_click(3);
  p.equip[2]->btn_equip();
  EXPECT_EQ(w.prefs.get_int("weapon_sel_1"), 3);
  EXPECT_TRUE(p.equip[2]->equiped_btn_obj->active_self());
  EXPECT_TRUE(p.equip[2]->play_button->active_self());
  EXPECT_FALSE(p.equip[2]->equip_btn_obj->active_self());
}

// The four levels 2, 3, 4 and 5 all differ, so two statistics swapped on the way to the store
// would be noticed. The 6 stored for weapon 2 is a decoy that would appear in zoom if the wrong
// weapon were read.
TEST(WeaponScreen, NextHandsTheWeaponToTheStatisticsStoreAndLoadsTheMission) {
  MenuWorld w;
  w.prefs.set_int("weapon_3_clipsize", 2);
  w.prefs.set_int("weapon_3_damage", 3);
  w.prefs.set_int("weapon_3_zoom", 4);
  w.prefs.set_int("weapon_3_stability", 5);
  w.prefs.set_int("weapon_2_zoom", 6);
  Pages p = build_pages(w);
  w.step();
  // Kept so that the pointer can be compared after the scene change, which shows that the same
  // store lives on and not a new one with equal values.
  game::game_data* store = game::game_data::get_Instance(w.world);
  p.screen->next_weapon_btn_click(3);
  p.screen->next_pressed();
  EXPECT_EQ(w.prefs.get_int("weapon_sel_1"), 3);
  // Each statistic from its own row of the chosen weapon, as the mission's gun hand reads them again.
  EXPECT_EQ(store->ist_clip_size, 2);
  EXPECT_EQ(store->ist_damage, 3);
  EXPECT_EQ(store->zoom, 4);
  EXPECT_EQ(store->ist_stability, 5);
  EXPECT_FALSE(p.screen->game_object().active_self());
  EXPECT_TRUE(p.loading->active_self());
  // The scene is not expected at once after next is pressed, so the world is stepped until the
  // mission's marker scene is reached.
  EXPECT_TRUE(w.step_until([&] { return w.in_scene("mission_marker"); }));
  EXPECT_EQ(game::game_data::get_Instance(w.world), store);  // the store survives the switch
  EXPECT_EQ(store->zoom, 4);
}

// This world has no upgrade rows, so nothing has stored the starting level 1 that a row writes for
// its statistic. The missing keys must reach the store as zeroes.
TEST(WeaponScreen, NeverUpgradedWeaponHandsZeroes) {
  MenuWorld w;
  Pages p = build_pages(w);
  w.step();
  p.screen->set_game_data_values();
  game::game_data* store = game::game_data::get_Instance(w.world);
  EXPECT_EQ(store->ist_clip_size, 0);
  EXPECT_EQ(store->ist_damage, 0);
  EXPECT_EQ(store->zoom, 0);
  EXPECT_EQ(store->ist_stability, 0);
}

struct Row {
  game::inventory* row = nullptr;
  engine::GameObject *price = nullptr, *bar = nullptr, *button = nullptr, *nec = nullptr;
};

// Builds one damage row for weapon 2 beneath a panel whose weapon_grade component owns the coin
// label. The row reports a purchase there, which is why the tests look for the new total in
// grade_coins.
Row build_row(MenuWorld& w, int final_value) {
  Row r;
  engine::World& world = w.world;
  world.begin_build();
  engine::GameObject& panel = world.create_object("weapon_upgrade_panel");
  auto& grade = world.add_component<game::weapon_grade>(panel);
  grade.coins_text = world.create_object("grade_coins");
  world.add_component<engine::Text>(*grade.coins_text);
  engine::GameObject& o = world.create_object("damage_row", &panel.transform());
  r.price = &world.create_object("price", &o.transform());
  world.add_component<engine::Text>(*r.price);
  r.bar = &world.create_object("bar", &o.transform());
  world.add_component<engine::Image>(*r.bar);
  r.button = &world.create_object("upgrade", &o.transform());
  // Created outside the upgrade panel, so it can stay visible when the row hides itself.
  r.nec = &world.create_object("nec");
  r.nec->set_active(false);
  r.row = &world.add_component<game::inventory>(o);
  r.row->weapon_number = 2;
  r.row->inventory_name = "damage";
  r.row->final_value = final_value;
  // Indexed by the level being bought: moving from 1 to 2 costs entry 2, which is 100, and from 2
  // to 3 costs entry 3, which is 250. With a final value of 3 the 500 is not reached.
  r.row->upgrade_prices = {0, 0, 100, 250, 500};
  r.row->bar_image = r.bar;
  r.row->upgrade_price_text = r.price;
  r.row->upgrade_btn = r.button;
  r.row->not_enough_coinobj = r.nec;
  world.end_build(world.roots());
  return r;
}

// Starting the row stores level 1. The two purchases take 400 to 300 and then to 50 coins, while
// the bar goes from 0.2 at level 1 to 0.6 at level 3. There the price gives way to a caption, the
// button disappears and a third press leaves both level and coins as they were.
TEST(UpgradeRow, StepsUpForItsPriceAndStopsAtTheFinalValue) {
  MenuWorld w;
  w.prefs.set_int("total_coins", 400);
  Row r = build_row(w, 3);
  w.step();
  EXPECT_EQ(w.prefs.get_int("weapon_2_damage"), 1);
  EXPECT_EQ(MenuWorld::text(*r.price), "100");
  EXPECT_FLOAT_EQ(r.bar->get_component<engine::Image>()->fill_amount, 0.2f);
  r.row->upgrade_pressed();
  EXPECT_EQ(w.prefs.get_int("weapon_2_damage"), 2);
  EXPECT_EQ(w.prefs.get_int("total_coins"), 300);
  EXPECT_EQ(MenuWorld::text(*w.world.find("grade_coins")), "300");
  EXPECT_EQ(MenuWorld::text(*r.price), "250");
  r.row->upgrade_pressed();
  EXPECT_EQ(w.prefs.get_int("weapon_2_damage"), 3);
  EXPECT_EQ(w.prefs.get_int("total_coins"), 50);
  EXPECT_EQ(MenuWorld::text(*r.price), "UPGRADED");
  EXPECT_FALSE(r.button->active_self());
  EXPECT_FLOAT_EQ(r.bar->get_component<engine::Image>()->fill_amount, 0.6f);
  r.row->upgrade_pressed();
  EXPECT_EQ(w.prefs.get_int("weapon_2_damage"), 3);
  EXPECT_EQ(w.prefs.get_int("total_coins"), 50);
}

// Stands in for the not-enough-coins panel: remembers the panel it should return to.
struct ReturnProbe : engine::Component {
  engine::ObjectRef prev;
  void set_prev_panel(engine::ObjectRef p) { prev = p; }
  // Registers the method under its message name, which is how a caller that does not know this
  // type can reach it.
  static void describe(engine::TypeInfo<ReturnProbe>& t) {
    t.operation("set_prev_panel", &ReturnProbe::set_prev_panel);
  }
};

// With 99 coins against a first price of 100, the row must keep its level and coins, hide itself
// and pass its own object to the other panel as the place to return to.
TEST(UpgradeRow, TooFewCoinsSwitchesToTheNotEnoughPanel) {
  // The probe type is registered while the world is being set up, before a component of that type
  // is added to it.
  MenuWorld w([](engine::Registry& r) { r.add<ReturnProbe>("ReturnProbe"); });
  w.prefs.set_int("total_coins", 99);
  Row r = build_row(w, 3);
  auto& probe = w.world.add_component<ReturnProbe>(*r.nec);
  w.step();
  r.row->upgrade_pressed();
  EXPECT_EQ(w.prefs.get_int("weapon_2_damage"), 1);
  EXPECT_EQ(w.prefs.get_int("total_coins"), 99);
  EXPECT_TRUE(r.nec->active_self());
  EXPECT_EQ(probe.prev.get(), &r.row->game_object());
  EXPECT_FALSE(r.row->game_object().active_self());
}

// The tab at index 1 opens first, not the one at index 0, and a click then leaves just the chosen
// item and button active.
TEST(UpgradeTabs, ShowTabOneFirstThenTheClickedOne) {
  MenuWorld w;
  auto& tabs = w.make<game::store_item_open>("tabs");
  for (int i = 0; i < 3; ++i) {
    tabs.items.push_back(w.panel("item"));
    tabs.items_button.push_back(w.panel("button"));
  }
  // The gap at index 1 stands for a tab with no upgrade part. As that tab opens first, start-up
  // already has to cope with the empty reference.
  tabs.items_upgrade = {w.panel("upgrade"), engine::ObjectRef(), w.panel("upgrade")};
  w.step();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs.items[size_t(i)]->active_self(), i == 1);
  EXPECT_FALSE(tabs.items_upgrade[0]->active_self());
  tabs.item_clicked(2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tabs.items[size_t(i)]->active_self(), i == 2);
    EXPECT_EQ(tabs.items_button[size_t(i)]->active_self(), i == 2);
  }
  EXPECT_TRUE(tabs.items_upgrade[2]->active_self());
}

}  // namespace
