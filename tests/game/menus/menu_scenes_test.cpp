/*
 * Parses the boot and main_menu scenes for data errors, then walks a fresh install from the
 * consent dialog to the loaded mission. Player supplies the steps of the walk: tap_on presses a
 * named widget, and step_until runs frames until a scene change has happened. Each tap needs the
 * screen the one before it opened, so the links of the chain are ASSERTs that end the test at the
 * first break.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "engine/data/scene_loader.h"
#include "engine/ui/widgets/ui_system.h"
#include "game/menus/main_menu_1.h"
#include "game/mission/game_manager.h"
#include "game/profile/game_data.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// The shipped boot and menu scenes, driven the way a player does: taps on the buttons' rectangles.
struct Player : sky_test::WorldFixture {
  Player() : sky_test::WorldFixture(game::register_game_types) { install_systems(); }

  engine::GameObject* find(const std::string& name) { return world.find(name); }

  // Taps the middle of the named widget as the latest layout places it.
  bool tap_on(const std::string& name) {
    step();  // lay out whatever the last step showed
    engine::GameObject* o = world.find(name);
    auto* ui = world.find_system<engine::UiSystem>();
    if (!o || !ui) return false;
    const engine::UiNode* node = ui->layout().find(o);
    if (!node) return false;
    // The middle is half the sum of the corners: (100, 40) and (300, 80) give (200, 60).
    tap((node->min + node->max) * 0.5f);
    return true;
  }

  // Tests the condition before each frame and once more after the last. The short sleep lets
  // background loading progress between frames; 20000 frames add up to at least 4 seconds of
  // waiting.
  bool step_until(const std::function<bool()>& done, int max_frames = 20000) {
    for (int i = 0; i < max_frames && !done(); ++i) {
      step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  bool in(const std::string& scene) { return scenes.active_scene() == scene; }
};

TEST(MenuScenes, LoadWithoutDataProblems) {
  sky_test::WorldFixture f(game::register_game_types);
  for (const char* scene : {"boot", "main_menu"}) {
    const engine::ParsedFile parsed = f.loader.parse_scene(scene);
    EXPECT_TRUE(parsed.ok()) << (parsed.errors.empty() ? "" : parsed.errors.front());
  }
}

TEST(MenuScenes, FromConsentToTheMissionThroughTheButtons) {
  Player p;
  const auto launch = std::chrono::steady_clock::now();
  p.scenes.load_now("boot");
  ASSERT_TRUE(p.find("consent_dialog"));
  ASSERT_TRUE(p.tap_on("consent_agree"));
  EXPECT_EQ(p.prefs.get_int("consent_taken_or_not"), 2);
  ASSERT_TRUE(p.step_until([&] { return p.in("main_menu"); }));
  const double menu_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - launch).count();
  // The time is only printed, so a slow machine does not fail the test here.
  std::printf("menu reached after %.3f s of wall time (headless, bar %.1f s of game time)\n", menu_seconds,
              double(p.prefs.get_float("fake_loading_time_factor")));
  ASSERT_TRUE(p.find("ads")) << "the ad object outlives the boot scene";

  ASSERT_TRUE(p.tap_on("language_1"));
  EXPECT_EQ(p.prefs.get_int("language_selected"), 1);
  ASSERT_TRUE(p.tap_on("play_button"));
  // Serves as a check that the panel is open, because find does not return objects that are
  // switched off.
  ASSERT_TRUE(p.find("mission_selection_panel"));
  ASSERT_TRUE(p.tap_on("mission_1"));
  // Missions count from 0 and levels from 1: mission_1 stores 0, while level_1_open below stores
  // 1.
  EXPECT_EQ(game::main_menu_1::mission_no, 0);
  ASSERT_TRUE(p.find("level_list_1"));
  EXPECT_FALSE(p.find("level_2_open")) << "only level 1 is open on a fresh install";
  ASSERT_TRUE(p.tap_on("level_1_open"));
  EXPECT_EQ(game::GameManager::level_no, 1);
  ASSERT_TRUE(p.find("weapon_page_1"));
  ASSERT_TRUE(p.tap_on("weapon_page_1_equip"));
  ASSERT_TRUE(p.tap_on("weapon_page_1_next"));
  ASSERT_TRUE(p.find("loading_screen"));
  ASSERT_TRUE(p.step_until([&] { return p.in("assult_scene"); }));
  // Looks at the mission's side of the scene change, to show that the weapon equipped in the menu
  // was carried over.
  EXPECT_EQ(game::game_data::get_Instance(p.world)->get_ist_weapon_no(), 1);
  EXPECT_EQ(game::GameManager::level_no, 1);
  p.step(2);
  EXPECT_EQ(p.world.time().time_scale, 0.f) << "the mission waits at its start panel";
}

}  // namespace
