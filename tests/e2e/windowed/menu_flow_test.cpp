// The game from launch to its mission in a real window: clicks go in as SDL mouse events through the
// program's own window loop, on the buttons where the UI has laid them out.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_system.h"
#include "engine/ui/widgets/ui_system.h"
#include "game/game_hooks.h"
#include "game/mission/game_manager.h"
#include "game/profile/game_data.h"
#include "tests/e2e/windowed/shot_folders.h"
#include "tests/e2e/windowed/synthetic_mouse.h"
#include "tests/e2e/windowed/widget_centre.h"

namespace {

namespace fs = std::filesystem;

using e2e::centre_of;
using e2e::push_mouse;

struct Step {
  const char* button;
  const char* screenshot;  // taken before the click, once the screen has settled
};

// Starts from a profile in a new scratch folder, so the consent and language panels come before
// the main menu.
TEST(WindowedMenus, ClicksFromConsentToTheMissionStartPanel) {
  const e2e::ShotFolders folders("menus", "SKY_MENU_SHOTS");
  const fs::path& dir = folders.dir;
  const fs::path& shots = folders.shots;

  engine::AppOptions options;
  options.data_dir = SKY_TEST_DATA_DIR;
  options.profile = dir / "profile.sqlite";
  options.seconds = 120;
  // The order is the path through the panels: a step waits until its button is laid out, which
  // depends on the clicks before it.
  const std::vector<Step> steps = {
      {"consent_agree", nullptr},         {"language_1", nullptr},
      {"play_button", "main_menu.png"},   {"mission_1", nullptr},
      {"level_1_open", "level_list.png"}, {"weapon_page_1_equip", "weapon_page.png"},
      {"weapon_page_1_next", nullptr},
  };
  size_t next = 0;
  // Frame numbers, with -1 for "not yet": the current button first laid out, the last release, and
  // the mission scene first active.
  long seen_at = -1, released_at = -1, arrived_at = -1;
  std::vector<std::string> clicked;
  engine::GameHooks hooks = game::make_game_hooks();
  hooks.after_frame = [&](engine::App& app) {
    const long frame = app.frame_count();
    // Arrival and quitting are handled before the early returns below, so they still work once the
    // steps have run out.
    if (arrived_at < 0 && app.scenes().active_scene() == "assult_scene") arrived_at = frame;
    // An arrival on frame 500 asks to quit from frame 531, which gives the mission some frames to
    // set up its start panel before the state is checked.
    if (arrived_at >= 0 && frame > arrived_at + 30) app.request_quit();
    if (released_at >= 0 && frame < released_at + 2) return;  // let the click's panel settle
    if (next >= steps.size()) return;
    // Called without shown_only, so a widget counts as soon as the layout has a place for it.
    const std::optional<glm::ivec2> at = centre_of(app, steps[next].button);
    if (!at) {
      // A button that drops out of the layout has to settle again from the start.
      seen_at = -1;
      return;
    }
    if (seen_at < 0) seen_at = frame;
    // Ten frames after the button appears it is photographed and pressed, and two frames later
    // released, so press and release reach the program on separate frames.
    if (frame == seen_at + 10) {
      if (const char* shot = steps[next].screenshot) e2e::save_shot(app, shots / shot);
      push_mouse(SDL_MOUSEBUTTONDOWN, *at);
    }
    if (frame == seen_at + 12) {
      push_mouse(SDL_MOUSEBUTTONUP, *at);
      // Recorded at the release, so the last entry names the last completed click if the mission
      // is not reached.
      clicked.push_back(steps[next].button);
      released_at = frame;
      seen_at = -1;
      ++next;
    }
  };
  engine::App app(options, hooks);
  ASSERT_EQ(app.run(), 0);

  EXPECT_EQ(clicked.size(), steps.size());
  ASSERT_GE(arrived_at, 0) << "never reached the mission; last click: "
                           << (clicked.empty() ? "none" : clicked.back());
  // The App object outlives run(), so its scene, profile and world can still be read here.
  EXPECT_EQ(app.scenes().active_scene(), "assult_scene");
  // These values are traces of the clicks: the level from level_1_open, the weapon from
  // weapon_page_1_equip, the consent from consent_agree.
  EXPECT_EQ(game::GameManager::level_no, 1);
  EXPECT_EQ(app.prefs().get_int("weapon_sel_1"), 1);
  EXPECT_EQ(app.prefs().get_int("consent_taken_or_not"), 2);
  EXPECT_EQ(app.world().time().time_scale, 0.f) << "the mission waits at its start panel";
  for (const char* shot : {"main_menu.png", "level_list.png", "weapon_page.png"})
    EXPECT_TRUE(fs::exists(shots / shot)) << shot;
}

// The time from launch until the main menu takes clicks, with the boot bar set to 0 s and consent
// already given, so it is the launch's own cost: printed for the record, not judged here.
TEST(WindowedMenus, LaunchToInteractiveMainMenu) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // profile.
  const fs::path dir = fs::temp_directory_path() / ("sky_menus_launch_" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    // The store must be closed before the App opens the same file, hence the inner scope.
    engine::Log log;
    auto prefs = engine::open_pref_store(dir / "profile.sqlite", log);
    prefs->set_int("consent_taken_or_not", 2);
    prefs->set_int("language_selected", 1);
    prefs->set_float("fake_loading_time_factor", 0.f);
  }
  // Started after the profile is seeded and before the App is built, so building the App counts
  // towards the launch and the seeding does not.
  const auto launch = std::chrono::steady_clock::now();
  engine::AppOptions options;
  options.data_dir = SKY_TEST_DATA_DIR;
  options.profile = dir / "profile.sqlite";
  options.seconds = 60;
  double interactive_after = -1;
  long frames = 0;
  engine::GameHooks hooks = game::make_game_hooks();
  hooks.after_frame = [&](engine::App& app) {
    // No click is sent: the menu counts as interactive once its scene is active and the play
    // button has a place in the layout.
    if (app.scenes().active_scene() == "main_menu" && centre_of(app, "play_button")) {
      interactive_after = std::chrono::duration<double>(std::chrono::steady_clock::now() - launch).count();
      frames = app.frame_count();
      app.request_quit();
    }
  };
  engine::App app(options, hooks);
  ASSERT_EQ(app.run(), 0);
  // Still -1 if the main menu did not appear before the run ended.
  ASSERT_GT(interactive_after, 0);
  std::printf("launch to interactive main menu: %.3f s (%ld frames, boot bar 0 s)\n", interactive_after,
              frames);
  fs::remove_all(dir);
}

}  // namespace
