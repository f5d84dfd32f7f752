/*
 * Drives the loading screen through its caption, its percentage and bar, the scene switch and the
 * way back when a load fails. build_screen wires the component while its object is inactive and
 * then enables it; that starts the caption but no load. A load begins only with a start_loading or
 * start_loading_loaded message, after which the tests step until a marker object shows which scene
 * has arrived. The load runs in the background, so they wait for a state and not for a fixed
 * number of frames.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/menus/loading_text.h"
#include "tests/game/menus/menu_test_support.h"

namespace {

using menus_test::MenuWorld;

struct Screen {
  game::loading_text* screen = nullptr;
  engine::GameObject *caption = nullptr, *percent = nullptr, *bar = nullptr, *bar_bg = nullptr;
};

Screen build_screen(MenuWorld& w, std::vector<engine::ObjectRef> objs = {}) {
  Screen s;
  s.caption = &w.text_object("caption");
  s.percent = &w.text_object("percent");
  s.bar = &w.image_object("bar");
  s.bar_bg = &w.image_object("bar_bg");
  // Kept inactive until every field is set, because enabling is what hides the objects in objs.
  engine::GameObject& o = w.panel("loading_screen", false);
  s.screen = &w.world.add_component<game::loading_text>(o);
  s.screen->loading_string = s.caption;
  s.screen->percentage_loaded = s.percent;
  s.screen->loading_bar = s.bar;
  s.screen->loading_bar_bg = s.bar_bg;
  s.screen->objs = std::move(objs);
  o.set_active(true);
  return s;
}

// Seven frames must not be enough and the eighth must change the text. The fourth expected caption
// is the first one again, which shows that the cycle has three steps.
TEST(LoadingScreen, CaptionTurnsEveryEighthFrameAndStopsOnceLoaded) {
  MenuWorld w;
  Screen s = build_screen(w);
  const char* expected[] = {"LOADING .", "LOADING ..", "LOADING ...", "LOADING ."};
  for (const char* caption : expected) {
    w.step(7);
    EXPECT_NE(MenuWorld::text(*s.caption), caption);
    w.step();
    EXPECT_EQ(MenuWorld::text(*s.caption), caption);
  }
  s.screen->loaded = true;
  // Forty frames would be five more turns and would end on three dots, so an unchanged caption
  // proves that it stopped.
  w.step(40);
  EXPECT_EQ(MenuWorld::text(*s.caption), "LOADING .");
}

TEST(LoadingScreen, EnablingHidesTheListedObjectsWithoutALoad) {
  MenuWorld w;
  engine::GameObject& hud = w.panel("hud");
  engine::GameObject& gun = w.panel("gun");
  // The empty ref in the middle must be skipped without keeping gun, listed after it, from being
  // hidden.
  Screen s = build_screen(w, {hud, engine::ObjectRef(), gun});
  EXPECT_FALSE(hud.active_self());
  EXPECT_FALSE(gun.active_self());
  EXPECT_FALSE(s.screen->loaded);
}

TEST(LoadingScreen, HoldsAtNinetyNineForFifteenFramesThenShowsDoneAndSwitches) {
  MenuWorld w;
  Screen s = build_screen(w);
  // Kept across the switch so the last caption can still be read.
  w.world.keep_alive(*s.percent);
  w.world.keep_alive(*s.bar);
  const engine::ComponentRef<engine::Text> percent = s.percent->get_component<engine::Text>();
  const engine::ComponentRef<engine::Image> bar = s.bar->get_component<engine::Image>();
  s.screen->game_object().send_message("start_loading", "assult_scene");
  std::vector<std::string> shown;
  for (int i = 0; i < 20000 && !w.in_scene("mission_marker"); ++i) {
    w.step();
    // Gives the background load some real time between frames, which otherwise pass almost at
    // once.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    shown.push_back(percent->text);
    if (percent->text == "99%") {
      EXPECT_FLOAT_EQ(bar->fill_amount, 0.98f);
    }
    if (percent->text == "DONE") {
      EXPECT_FLOAT_EQ(bar->fill_amount, 1.f);
    }
  }
  ASSERT_TRUE(w.in_scene("mission_marker"));
  // Guards the iterator arithmetic below, which reaches back 16 entries from the end.
  ASSERT_GE(shown.size(), 16u);
  EXPECT_EQ(shown.back(), "DONE");
  // The last entry is DONE, recorded in the step that brought the mission in, so the 15 entries
  // before it are the hold.
  const std::vector<std::string> tail(shown.end() - 16, shown.end() - 1);
  EXPECT_EQ(tail, std::vector<std::string>(15, "99%"));
  if (shown.size() > 16) {
    // The entry before the hold must differ, which makes it exactly fifteen frames and not at
    // least fifteen.
    EXPECT_NE(shown[shown.size() - 17], "99%");
  }
  for (size_t i = 0; i + 16 < shown.size(); ++i) EXPECT_TRUE(shown[i].ends_with("%")) << shown[i];
}

TEST(LoadingScreen, ReloadsTheActiveScene) {
  MenuWorld w;
  w.scenes.load_now("assult_scene");
  Screen s = build_screen(w);
  // The reloaded scene has a marker of the same name, so only a ref to the old one can show that
  // it was really replaced.
  engine::ObjectRef old_marker = w.world.find("mission_marker");
  s.screen->game_object().send_message("start_loading_loaded");
  w.step_until([&] { return !old_marker.alive(); });
  EXPECT_FALSE(old_marker.alive());
  EXPECT_TRUE(w.in_scene("mission_marker"));
}

}  // namespace

// The scene data to use, the scene requested, and the marker and log line that prove where the
// screen ended up.
struct FailedLoadCase {
  const char* data;
  const char* scene;     // asked for
  const char* fallback;  // marker of the scene the screen goes back to
  const char* log_line;
};

// Shown with the test instead of the case's raw bytes.
void PrintTo(const FailedLoadCase& c, std::ostream* os) {
  *os << c.scene << " -> " << c.fallback;
}

class LoadingScreenFallback : public ::testing::TestWithParam<FailedLoadCase> {};

// A scene that cannot be built must not strand the player on the loading screen.
TEST_P(LoadingScreenFallback, AFailedLoadGoesBackAndSaysWhy) {
  const FailedLoadCase c = GetParam();
  MenuWorld w({}, c.data);
  Screen s = build_screen(w);
  s.screen->game_object().send_message("start_loading", std::string(c.scene));
  EXPECT_TRUE(w.step_until([&] { return w.in_scene(c.fallback); })) << c.scene;
  EXPECT_TRUE(w.logged(c.log_line));
}

// Failing scenes lead to main_menu, and a failing main_menu leads to boot. The last case goes
// through both stages, so it asks for missing_scene but expects the log line about main_menu.
INSTANTIATE_TEST_SUITE_P(
    Scenes, LoadingScreenFallback,
    ::testing::Values(FailedLoadCase{SKY_MENUS_TEST_DATA, "missing_scene", "menu_marker",
                                     "scene missing_scene could not be loaded; going back to main_menu"},
                      FailedLoadCase{SKY_MENUS_TEST_DATA, "broken_scene", "menu_marker",
                                     "scene broken_scene could not be loaded; going back to main_menu"},
                      FailedLoadCase{SKY_MENUS_BROKEN_MENU_DATA, "main_menu", "boot_marker",
                                     "scene main_menu could not be loaded; going back to boot"},
                      // The mission fails, then the menu it falls back to fails as well.
                      FailedLoadCase{SKY_MENUS_BROKEN_MENU_DATA, "missing_scene", "boot_marker",
                                     "scene main_menu could not be loaded; going back to boot"}),
    // Named after the scene asked for and the scene the screen goes back to, e.g.
    // missing_scene_back_to_menu.
    [](const ::testing::TestParamInfo<FailedLoadCase>& info) {
      // The fallback is part of the name because missing_scene is asked for in two cases, and test
      // names within a suite must be unique. Cutting at "_marker" turns menu_marker into menu.
      std::string back = info.param.fallback;
      back = back.substr(0, back.find("_marker"));
      return std::string(info.param.scene) + "_back_to_" + back;
    });
