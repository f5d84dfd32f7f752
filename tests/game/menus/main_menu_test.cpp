/*
 * Builds the main menu component over bare marker panels and checks what its opening and its
 * button messages do to stored settings, visible panels and shared statics. Preferences and
 * statics that the opening reads are set first, then build_menu wires the component, and most
 * tests step one frame before looking. Presses go in as messages by operation name to the menu's
 * own object, and results are read back from the preferences, from active_self and from statics
 * such as GameManager1::sound_volume.
 */
#include <gtest/gtest.h>

#include "game/menus/app_requests.h"
#include "game/menus/game_manager1.h"
#include "game/menus/main_menu_1.h"
#include "game/menus/rate_us_panel.h"
#include "game/mission/game_manager.h"
#include "game/profile/game_data.h"
#include "tests/game/menus/menu_test_support.h"

namespace {

using game::GameManager1;
using game::main_menu_1;
using menus_test::MenuWorld;

// Holds plain pointers to objects of the world, so it is usable only while the MenuWorld it was
// built from is alive. Only menu starts as null; the panel pointers have no usable value until
// build_menu assigns them.
struct Menu {
  main_menu_1* menu = nullptr;
  engine::GameObject *languages, *main, *settings, *missions, *levels, *weapons, *upgrade, *store, *nec,
      *rate, *want_to_rate, *adv, *header;
  std::vector<engine::GameObject*> sound, music, sensitivity;
};

// Creates the objects and fills in the component's fields between begin_build and end_build, so
// the wiring is complete when the world's roots are handed over. The menu has done its opening
// work by the time this returns, which is why one test can check a cleared flag without stepping a
// frame.
Menu build_menu(MenuWorld& w) {
  Menu m;
  engine::World& world = w.world;
  world.begin_build();
  engine::GameObject& root = world.create_object("menu");
  auto panel = [&](const char* name, bool on) -> engine::GameObject* {
    engine::GameObject& o = world.create_object(name);
    o.set_active(on);
    return &o;
  };
  m.languages = panel("languages", false);
  m.main = panel("main", true);
  m.settings = panel("settings", false);
  m.levels = panel("levels", false);
  // The mission panel is a child of the level panel, so it cannot show in the hierarchy while
  // levels is off, whatever its own active state.
  m.missions = world.create_object("missions", &m.levels->transform()).ref().get();
  m.weapons = panel("weapons", false);
  m.upgrade = panel("upgrade", false);
  m.store = panel("store", false);
  m.nec = panel("nec", false);
  m.rate = panel("rate", false);
  m.want_to_rate = panel("want_to_rate", true);
  m.adv = panel("adv", true);
  m.header = panel("header", false);
  // All nine ticks start on. A row the menu never touches therefore reads as 99 in shown_tick and
  // cannot pass for a correct one.
  for (auto* row : {&m.sound, &m.music, &m.sensitivity})
    for (int i = 0; i < 3; ++i) row->push_back(panel("tick", true));
  m.menu = &world.add_component<main_menu_1>(root);
  main_menu_1& c = *m.menu;
  c.languages_panel = m.languages;
  c.main_menu_panel = m.main;
  c.setting_menu_panel = m.settings;
  c.mission_selection_panel = m.missions;
  c.level_selection_panel = m.levels;
  c.Weapon_Selection = m.weapons;
  c.weapon_upgrade_panel = m.upgrade;
  c.store_penel_play = m.store;
  c.nec_panel = m.nec;
  c.rate_us_panel = m.rate;
  c.want_to_rate = m.want_to_rate;
  c.adv_panel = m.adv;
  c.header_panel = m.header;
  // Pushing in the same order keeps index n of the component's list and index n of the test's row
  // on the same object, so a tick index can be compared with a step number.
  for (auto* o : m.sound) c.sound_tick.push_back(o);
  for (auto* o : m.music) c.music_tick.push_back(o);
  for (auto* o : m.sensitivity) c.sensitivity_tick.push_back(o);
  world.end_build(world.roots());
  return m;
}

// Returns the index of the single active tick, -1 if none is active and 99 if several are. With
// off, on, off it gives 1; with on, on, off it goes from 0 to 99 and stays there, because 99 is no
// longer negative.
int shown_tick(const std::vector<engine::GameObject*>& row) {
  int shown = -1;
  for (size_t i = 0; i < row.size(); ++i)
    if (row[i]->active_self()) shown = shown < 0 ? int(i) : 99;
  return shown;
}

TEST(MainMenu, FirstStartWritesSettingsAndAsksForTheLanguage) {
  MenuWorld w;
  Menu m = build_menu(w);
  w.step();
  EXPECT_FLOAT_EQ(w.prefs.get_float("sensitivity_value"), 2.0f);
  EXPECT_FLOAT_EQ(w.prefs.get_float("sound_value"), 0.5f);
  EXPECT_FLOAT_EQ(w.prefs.get_float("music_value"), 0.5f);
  EXPECT_FLOAT_EQ(GameManager1::sound_volume, 0.5f);
  EXPECT_EQ(shown_tick(m.sensitivity), 2);
  EXPECT_EQ(shown_tick(m.sound), 2);
  EXPECT_EQ(shown_tick(m.music), 2);
  EXPECT_TRUE(m.languages->active_self());
  EXPECT_FALSE(m.main->active_self());
  // The opening stores 1 while the question is still on screen, before an answer is given.
  EXPECT_EQ(w.prefs.get_int("language_selected"), 1);
  EXPECT_EQ(w.prefs.get_int("levels_unlocked"), 1);
  EXPECT_EQ(w.prefs.get_string("like_game"), "yes");
}

TEST(MainMenu, SecondStartSkipsTheLanguageQuestion) {
  MenuWorld w;
  // The value 4 differs from the 1 a first start writes, so the last check also shows that a
  // stored choice is not overwritten.
  w.prefs.set_int("language_selected", 4);
  Menu m = build_menu(w);
  w.step();
  EXPECT_FALSE(m.languages->active_self());
  EXPECT_TRUE(m.main->active_self());
  EXPECT_EQ(w.prefs.get_int("language_selected"), 4);
}

// The first three values are stored as preferences, the last three are the tick expected in each
// row.
struct TickCase {
  float sensitivity, sound, music;
  int sensitivity_tick, sound_tick, music_tick;
};

class StoredSettings : public testing::TestWithParam<TickCase> {};

TEST_P(StoredSettings, ShowOneTickPerRow) {
  const TickCase c = GetParam();
  MenuWorld w;
  // The keys must be in place before build_menu, or the opening would find them absent and write
  // its defaults.
  w.prefs.set_float("sensitivity_value", c.sensitivity);
  w.prefs.set_float("sound_value", c.sound);
  w.prefs.set_float("music_value", c.music);
  Menu m = build_menu(w);
  w.step();
  EXPECT_EQ(shown_tick(m.sensitivity), c.sensitivity_tick);
  EXPECT_EQ(shown_tick(m.sound), c.sound_tick);
  EXPECT_EQ(shown_tick(m.music), c.music_tick);
  // The stored number reaches the static unchanged: the case with music at -1 expects -1 here,
  // although its row shows tick 0.
  EXPECT_FLOAT_EQ(GameManager1::music_volume, c.music);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredSettings,
                         testing::Values(TickCase{0.f, 0.2f, 0.21f, 0, 1, 2},
                                         TickCase{1.f, 0.f, 0.2f, 1, 0, 1},
                                         TickCase{1.5f, 0.5f, -1.f, 2, 2, 0}));

TEST(MainMenu, SettingsButtonsStoreTheirStepAndMoveTheTick) {
  MenuWorld w;
  Menu m = build_menu(w);
  w.step();
  engine::GameObject& o = m.menu->game_object();
  o.send_message("sound_btn_click", 1);
  o.send_message("music_btn_click", 0);
  // Step 7 lies past the three ticks. Sensitivity must still read 2 with tick 2 shown, the same
  // state the first start left.
  o.send_message("sensitivity_btn_click", 7);
  EXPECT_FLOAT_EQ(w.prefs.get_float("sound_value"), 0.2f);
  EXPECT_FLOAT_EQ(GameManager1::sound_volume, 0.2f);
  EXPECT_FLOAT_EQ(w.prefs.get_float("music_value"), 0.f);
  EXPECT_FLOAT_EQ(w.prefs.get_float("sensitivity_value"), 2.f);
  EXPECT_EQ(shown_tick(m.sound), 1);
  EXPECT_EQ(shown_tick(m.music), 0);
  EXPECT_EQ(shown_tick(m.sensitivity), 2);
}

TEST(MainMenu, OpeningClearsTheMissionEndedFlag) {
  MenuWorld w;
  game::game_data::is_game_end = true;
  build_menu(w);
  EXPECT_FALSE(game::game_data::is_game_end);
}

TEST(MainMenu, NextLevelOpensStraightOnTheLevelList) {
  MenuWorld w;
  // With a language already stored, the language question does not open and compete with the level
  // list for the first screen.
  w.prefs.set_int("language_selected", 1);
  // This static carries the request into the newly opened menu. The opening resets it, so a later
  // opening is not sent to the level list again.
  GameManager1::make_weapon_selection = true;
  Menu m = build_menu(w);
  w.step();
  EXPECT_FALSE(GameManager1::make_weapon_selection);
  EXPECT_FALSE(m.main->active_self());
  EXPECT_TRUE(m.levels->active_self());
}

TEST(MainMenu, LevelButtonSetsTheRunsLevelAndOpensTheWeapons) {
  MenuWorld w;
  Menu m = build_menu(w);
  w.step();
  m.menu->game_object().send_message("level_btn_pressed", 23);
  EXPECT_EQ(game::GameManager::level_no, 23);
  EXPECT_EQ(m.menu->level_no, 23);
  EXPECT_FALSE(m.levels->active_self());
  EXPECT_TRUE(m.weapons->active_self());
}

// Stands in for the item store: remembers the panel it should return to.
struct PrevPanelProbe : engine::Component {
  engine::ObjectRef prev;
  int calls = 0;
  void set_prev_panel(engine::ObjectRef p) {
    prev = p;
    ++calls;
  }
  // Registers the method under the name the menu uses, so store_open can reach it without knowing
  // this type.
  static void describe(engine::TypeInfo<PrevPanelProbe>& t) {
    t.operation("set_prev_panel", &PrevPanelProbe::set_prev_panel);
  }
};

TEST(MainMenu, StoreReturnsToTheLastActivePanelTested) {
  // The probe type is added through the registry hook of MenuWorld, because it is not among the
  // game's own types.
  MenuWorld w([](engine::Registry& r) { r.add<PrevPanelProbe>("PrevPanelProbe"); });
  Menu m = build_menu(w);
  auto& probe = w.world.add_component<PrevPanelProbe>(*m.store);
  w.step();
  m.main->set_active(false);
  m.upgrade->set_active(true);
  m.settings->set_active(true);
  m.menu->store_open();
  EXPECT_TRUE(m.store->active_self());
  // Two calls arrive and the second overwrites the first in prev, so the panel the menu checks
  // last, settings, is the one to return to.
  EXPECT_EQ(probe.calls, 2);
  EXPECT_EQ(probe.prev.get(), m.settings);
  EXPECT_FALSE(m.upgrade->active_self());
  EXPECT_FALSE(m.settings->active_self());
  EXPECT_EQ(w.world.time().time_scale, 1.f);
}

// Sends the three answers to one menu in turn: 2 leaves the question open, 1 swaps it for the rate
// panel, and 0 stores 0 and asks to quit. Answer 0 has to come last, since the earlier checks need
// quit_requested to be still false.
TEST(MainMenu, RateQuestionAnswers) {
  MenuWorld w;
  Menu m = build_menu(w);
  w.step();
  engine::GameObject& o = m.menu->game_object();
  o.send_message("yes_or_no", 2);
  EXPECT_TRUE(m.want_to_rate->active_self());
  EXPECT_EQ(w.prefs.get_int("yes_no_rate_us"), 1);
  EXPECT_FALSE(game::app_requests::quit_requested);
  o.send_message("yes_or_no", 1);
  EXPECT_FALSE(m.want_to_rate->active_self());
  EXPECT_TRUE(m.rate->active_self());
  EXPECT_FALSE(game::app_requests::quit_requested);
  o.send_message("yes_or_no", 0);
  EXPECT_EQ(w.prefs.get_int("yes_no_rate_us"), 0);
  EXPECT_TRUE(game::app_requests::quit_requested);
}

// Sends exit_rate twice. The first only opens the rate panel; after the rate button has stored
// rate_us_pressed as 1, the same message asks to quit.
TEST(MainMenu, ExitQuitsOnlyOnceTheGameWasRated) {
  MenuWorld w;
  Menu m = build_menu(w);
  w.step();
  engine::GameObject& o = m.menu->game_object();
  o.send_message("exit_rate");
  EXPECT_TRUE(m.rate->active_self());
  EXPECT_FALSE(game::app_requests::quit_requested);
  o.send_message("rate_us_btn_pressed");
  EXPECT_EQ(w.prefs.get_int("rate_us_pressed"), 1);
  // An ASSERT, so the test stops before indexing an empty list.
  ASSERT_EQ(game::app_requests::opened_urls.size(), 1u);
  EXPECT_EQ(game::app_requests::opened_urls[0], m.menu->rate_link);
  o.send_message("exit_rate");
  EXPECT_TRUE(game::app_requests::quit_requested);
}

}  // namespace
