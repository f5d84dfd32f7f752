// The item store: buying packs and offers with coins, too few coins changing nothing and handing over
// to the not-enough-coins panel, time stopped only in a mission, the way back to the opening panel,
// and the counter displays.
#include <gtest/gtest.h>

#include <string>

#include "game/hud/in_game_gui.h"
#include "game/menus/nec_selection.h"
#include "game/menus/purchase_meta.h"
#include "game/menus/show_values.h"
#include "game/menus/store_selection.h"
#include "game/player/store_item_controller.h"
#include "tests/game/menus/menu_test_support.h"

namespace {

using menus_test::MenuWorld;

// A store, its not-enough-coins panel, the panel it was opened from and a coin display. The
// mission flag adds nothing but an object tagged Player. Preferences may be set after
// construction, since the store stays hidden until it is opened.
struct StoreWorld : MenuWorld {
  engine::GameObject* store_obj = nullptr;
  game::store_selection* store = nullptr;
  engine::GameObject* nec_obj = nullptr;
  game::nec_selection* nec = nullptr;
  engine::GameObject* opener = nullptr;
  engine::GameObject* coins_text = nullptr;

  explicit StoreWorld(bool mission = false) {
    if (mission) {
      engine::GameObject& p = world.create_object("player");
      p.set_tag("Player");
    }
    opener = &panel("opener");
    coins_text = &text_object("coins_text");
    // The type is left at its default, which shows total_coins.
    auto& display = make<game::show_values>("coins_display");
    display.text = *coins_text;
    nec_obj = &panel("nec_panel", false);
    nec = &world.add_component<game::nec_selection>(*nec_obj);
    store_obj = &panel("store", false);
    store = &world.add_component<game::store_selection>(*store_obj);
    store->nec_panel = *nec_obj;
  }
  // A pack button inside the store, named as the button data names it.
  void pack(const std::string& name, int price, int items) {
    engine::GameObject& b = world.create_object(name);
    world.set_parent(b, store_obj, false);
    auto& meta = world.add_component<game::purchase_meta>(b);
    meta.price = price;
    meta.number_of_items = items;
  }
  // Opens the store as a menu or HUD button does: shown, told where to return.
  void open() {
    store_obj->set_active(true);
    // The store learns its way back here; back_pressed later shows this opener again, which is why
    // the opener can be hidden on the next line.
    store_obj->send_message("set_prev_panel", opener);
    opener->set_active(false);
    step();
  }
  // A missing key reads as -1, so it cannot be mistaken for a counter that has dropped to 0.
  int key(const char* k) { return prefs.get_int(k, -1); }
  void items(int coins, int medic, int air, int grenade) {
    prefs.set_int("total_coins", coins);
    prefs.set_int("medic_pack_count", medic);
    prefs.set_int("air_strike_count", air);
    prefs.set_int("grenade_count", grenade);
  }
};

// One purchase: the message and button sent, the pack's data and the coins owned, then the four
// counters expected afterwards.
struct BuyCase {
  const char* op;
  const char* button;
  int price, items, coins;
  int coins_after, medic_after, air_after, grenade_after;
};

// Every case starts with 2 medic packs, 1 air strike and 1 grenade. A plain pack adds its item
// count: medic_3 turns 2 into 5 and 100 coins into 10. For an offer the item count is the offer's
// number instead: offer_1 adds 2 medic packs, 1 strike and 2 grenades, giving 4, 2 and 3.
TEST(ItemStore, BuyingPacksAndOffers) {
  const BuyCase cases[] = {
      {"buy_medic_pack", "medic_3", 90, 3, 100, 10, 5, 1, 1},
      {"buy_medic_pack", "medic_3", 90, 3, 90, 0, 5, 1, 1},  // exactly the price leaves 0 coins
      {"buy_air_strike_pack", "air_2", 120, 2, 500, 380, 2, 3, 1},
      {"buy_grenade_pack", "grenade_5", 75, 5, 75, 0, 2, 1, 6},
      {"buy_offer_pack", "offer_1", 60, 1, 100, 40, 4, 2, 3},
      {"buy_offer_pack", "offer_2", 60, 2, 100, 40, 4, 3, 4},
      {"buy_offer_pack", "offer_3", 60, 3, 100, 40, 5, 4, 3},
  };
  for (const BuyCase& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + c.button + " with " + std::to_string(c.coins));
    // A new world for each case keeps one purchase from adding to the next.
    StoreWorld f;
    f.items(c.coins, 2, 1, 1);
    f.pack(c.button, c.price, c.items);
    f.open();
    f.store_obj->send_message(c.op, c.button);
    EXPECT_EQ(f.key("total_coins"), c.coins_after);
    EXPECT_EQ(f.key("medic_pack_count"), c.medic_after);
    EXPECT_EQ(f.key("air_strike_count"), c.air_after);
    EXPECT_EQ(f.key("grenade_count"), c.grenade_after);
    // No step lies between the message and this check, so the purchase itself has to refresh the
    // display.
    EXPECT_EQ(MenuWorld::text(*f.coins_text), std::to_string(c.coins_after)) << "displays refreshed";
    EXPECT_TRUE(f.store_obj->active_self());
  }
}

// One coin short of the price, 59 against 60, is the closest refusal; the case that pays exactly
// 90 for 90 covers the other side of that limit. All four messages must refuse alike.
TEST(ItemStore, TooFewCoinsChangesNothingAndTheNotEnoughPanelLeadsBack) {
  for (const char* op : {"buy_medic_pack", "buy_air_strike_pack", "buy_grenade_pack", "buy_offer_pack"}) {
    SCOPED_TRACE(op);
    StoreWorld f;
    f.items(59, 2, 1, 1);
    f.pack("pack", 60, 2);
    f.open();
    f.store_obj->send_message(op, "pack");
    EXPECT_EQ(f.key("total_coins"), 59);
    EXPECT_EQ(f.key("medic_pack_count"), 2);
    EXPECT_EQ(f.key("air_strike_count"), 1);
    EXPECT_EQ(f.key("grenade_count"), 1);
    EXPECT_TRUE(f.store_obj->active_self()) << "the store stays beneath the panel";
    ASSERT_TRUE(f.nec_obj->active_self());
    // The way back has two stages: OK closes the small panel and leaves the store open, and the
    // store's own back button then shows the opener.
    f.nec->ok_pressed();
    EXPECT_FALSE(f.nec_obj->active_self());
    EXPECT_TRUE(f.store_obj->active_self()) << "OK returns to the store";
    f.store->back_pressed();
    EXPECT_TRUE(f.opener->active_self()) << "and the store to where it was opened";
    EXPECT_FALSE(f.store_obj->active_self());
  }
}

// The refused purchase gives the panel a way back to the store. The first OK has to use it up, or
// a later showing of the same panel would bring the store back.
TEST(ItemStore, TheNotEnoughPanelReturnsToTheStoreOnlyOnce) {
  StoreWorld f;
  f.items(0, 0, 0, 0);
  f.pack("pack", 60, 2);
  f.open();
  f.store_obj->send_message("buy_medic_pack", "pack");
  f.nec->ok_pressed();
  f.store->back_pressed();
  // A weapon page shows the panel without naming a way back: closing it must not reopen the store.
  f.nec_obj->set_active(true);
  f.nec->ok_pressed();
  EXPECT_FALSE(f.store_obj->active_self());
}

// The 500 coins would cover the price of 60, so the refusal comes from the offer number or the
// button name and not from the price.
TEST(ItemStore, AnUnknownButtonOrOfferSellsNothing) {
  StoreWorld f;
  f.items(500, 0, 0, 0);
  f.pack("offer_9", 60, 9);
  f.open();
  f.store_obj->send_message("buy_offer_pack", "offer_9");
  f.store_obj->send_message("buy_medic_pack", "no_such_button");
  EXPECT_EQ(f.key("total_coins"), 500);
  EXPECT_EQ(f.key("medic_pack_count"), 0);
  EXPECT_TRUE(f.logged("store: unknown offer 9"));
}

// Without a Player object the store does not count as opened in play, so the time scale stays at
// 1.
TEST(ItemStore, InTheMenuTimeRunsOnAndBackReturnsToTheOpener) {
  StoreWorld f;
  f.open();
  EXPECT_FALSE(f.store->is_game_play);
  EXPECT_EQ(f.world.time().time_scale, 1);
  f.store->back_pressed();
  EXPECT_TRUE(f.opener->active_self());
  EXPECT_FALSE(f.store_obj->active_self());
}

TEST(ItemStore, InAMissionItStopsTimeEveryOpeningAndClosingRestoresIt) {
  StoreWorld f(true);
  engine::GameObject& hud = f.world.create_object("hud");
  hud.set_tag("ingamegui");
  auto& gui = f.world.add_component<game::InGameGUI>(hud);
  engine::GameObject& shade = f.panel("para");
  // The HUD hides the objects in this list while the store is open and back_pressed shows them
  // again, so shade follows the opposite state of the store.
  gui.enable_para_obj = {shade};
  gui.ingame_penel = *f.opener;
  gui.store_panel = *f.store_obj;
  // With no strike owned, pressing the strike button leads to the store.
  f.prefs.set_int("air_strike_count", 0);
  engine::GameObject& keeper = f.world.create_object("items");
  keeper.set_tag("store_item_controller");
  auto& items = f.world.add_component<game::store_item_controller>(keeper);
  f.step();
  gui.air_strike_pressed();  // none owned: the HUD opens the store
  f.step();
  EXPECT_TRUE(f.store_obj->active_self());
  EXPECT_FALSE(f.opener->active_self());
  EXPECT_FALSE(shade.active_self());
  EXPECT_TRUE(f.store->is_game_play);
  EXPECT_EQ(f.world.time().time_scale, 0);
  f.store->back_pressed();
  EXPECT_EQ(f.world.time().time_scale, 1);
  EXPECT_TRUE(f.opener->active_self()) << "back to the HUD's panel";
  EXPECT_TRUE(shade.active_self());
  // Bought in the store, the strike is at once the HUD's.
  f.items(300, 0, 0, 0);
  f.pack("air_1", 100, 1);
  gui.air_strike_pressed();
  f.step();
  EXPECT_EQ(f.world.time().time_scale, 0) << "every opening stops time again";
  f.store_obj->send_message("buy_air_strike_pack", "air_1");
  // The item controller and the HUD each keep a count of their own beside the stored one. Both are
  // checked without a step in between, so the purchase must update them directly.
  EXPECT_EQ(items.air_strike_count, 1);
  EXPECT_EQ(gui.total_air_strikes, 1);
  f.store->back_pressed();
  EXPECT_EQ(f.world.time().time_scale, 1);
}

TEST(ItemStore, TheFailurePanelOpensTheStoreAndGetsItBack) {
  StoreWorld f(true);
  engine::GameObject& hud = f.world.create_object("hud");
  hud.set_tag("ingamegui");
  auto& gui = f.world.add_component<game::InGameGUI>(hud);
  engine::GameObject& fail = f.panel("level_fail_panel");
  gui.level_fail_panel = fail;
  gui.store_panel = *f.store_obj;
  f.step();
  gui.buy_button_pressed();
  f.step();
  EXPECT_TRUE(f.store_obj->active_self());
  // Hidden by hand, so the last check can pass only if back_pressed shows the failure panel
  // itself.
  fail.set_active(false);
  f.store->back_pressed();
  EXPECT_TRUE(fail.active_self());
}

// The panel is reached from the HUD this time, without the store. 100 coins are too few for the
// rocket kit, so the press stops time and shows the panel, and OK has to undo both and leave the
// HUD's purchase flag cleared.
TEST(ItemStore, NotEnoughPanelInAFrozenMissionLetsTheGameRun) {
  StoreWorld f(true);
  engine::GameObject& hud = f.world.create_object("hud");
  hud.set_tag("ingamegui");
  auto& gui = f.world.add_component<game::InGameGUI>(hud);
  gui.not_enough_panel = *f.nec_obj;
  f.prefs.set_int("total_coins", 100);
  f.step();
  gui.rocket_kit_pressed();
  ASSERT_EQ(f.world.time().time_scale, 0);
  ASSERT_TRUE(f.nec_obj->active_self());
  f.nec->ok_pressed();
  EXPECT_EQ(f.world.time().time_scale, 1);
  EXPECT_FALSE(gui.is_custom_purchase_is_happening);
  EXPECT_FALSE(f.nec_obj->active_self());
}

TEST(ShowValues, EachTypeShowsItsCounter) {
  struct Case {
    int type;
    std::string shown;
  };
  // Type 1 adds up digits instead of reading a counter. Each of the three star strings holds 31
  // ones, of which characters 1 to 30 count, so the sum is 3 * 30 = 90.
  const Case cases[] = {{0, "250"}, {2, "3"}, {3, "4"}, {4, "5"}, {1, "90"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    MenuWorld f;
    f.prefs.set_int("total_coins", 250);
    f.prefs.set_int("medic_pack_count", 3);
    f.prefs.set_int("air_strike_count", 4);
    f.prefs.set_int("grenade_count", 5);
    const std::string ones(31, '1');
    for (const char* k : {"stars_value1", "stars_value2", "stars_value3"}) f.prefs.set_string(k, ones);
    engine::GameObject& t = f.text_object("t", "?");
    // Created inactive, so that type and text are in place before the display is first enabled.
    auto& d = f.make<game::show_values>("display", false);
    d.type = c.type;
    d.text = t;
    d.game_object().set_active(true);
    f.step();
    EXPECT_EQ(MenuWorld::text(t), c.shown);
  }
}

TEST(ShowValues, StarsOfShortOrMissingStringsAndAnUnknownType) {
  EXPECT_EQ(game::show_values::stars_in(""), 0);
  EXPECT_EQ(game::show_values::stars_in("9"), 0) << "character 0 is skipped";
  // The leading 1 is skipped and 2 + 3 + 4 gives 9. In the same way forty 2s give 30 * 2 = 60, as
  // the characters after index 30 are ignored.
  EXPECT_EQ(game::show_values::stars_in("1234"), 9);
  EXPECT_EQ(game::show_values::stars_in("1x3"), 3) << "a character that is no digit counts 0";
  EXPECT_EQ(game::show_values::stars_in(std::string(40, '2')), 60) << "only characters 1 to 30";
  MenuWorld f;
  engine::GameObject& t = f.text_object("t", "keep");
  auto& d = f.make<game::show_values>("display", false);
  d.type = 7;
  d.text = t;
  d.game_object().set_active(true);
  f.step();
  // An unknown type must leave the label's text as it was and only log a message.
  EXPECT_EQ(MenuWorld::text(t), "keep");
  EXPECT_TRUE(f.logged("select your type"));
}

TEST(PurchaseMeta, ShowsItsPriceOnItsLabel) {
  MenuWorld f;
  engine::GameObject& label = f.text_object("price", "");
  auto& meta = f.make<game::purchase_meta>("pack");
  // Price and label are set after the component is added; the label is filled by the time the step
  // ends.
  meta.price = 240;
  meta.text_label = label;
  f.step();
  EXPECT_EQ(MenuWorld::text(label), "240");
}

}  // namespace
