// A won level in a real window: the bot wins level 1, the success panel counts up the coins it paid,
// and clicks on "next" and through the level list bring the player to level 2's start panel.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/render_system.h"
#include "engine/ui/widgets/ui_system.h"
#include "game/common/ui_access.h"
#include "game/devtools/autoplay_bot.h"
#include "game/game_hooks.h"
#include "game/hud/in_game_gui.h"
#include "game/mission/game_manager.h"
#include "tests/e2e/windowed/shot_folders.h"
#include "tests/e2e/windowed/synthetic_mouse.h"
#include "tests/e2e/windowed/widget_centre.h"

namespace {

namespace fs = std::filesystem;

using e2e::centre_of;
using e2e::push_mouse;

TEST(WindowedResults, WinningLevelOneShowsTheCoinsAndNextLeadsToLevelTwo) {
  const e2e::ShotFolders folders("results", "SKY_RESULT_SHOTS");
  const fs::path& dir = folders.dir;
  const fs::path& shots = folders.shots;

  engine::AppOptions options;
  options.data_dir = SKY_TEST_DATA_DIR;
  options.profile = dir / "profile.sqlite";
  options.scene = "assult_scene";
  options.level = 1;
  options.autoplay = true;
  options.seed = 1;
  options.seconds = 400;

  // After the win, the clicks a player makes: past the rating offer, "next", then the level list.
  const std::vector<const char*> clicks = {"rate_later_btn", "success_next_btn", "level_2_open",
                                           "weapon_page_1_equip", "weapon_page_1_next"};
  size_t next = 0;
  bool won = false, leaving = false;
  std::string coins_shown;
  int coins_paid = -1, unlocked_after = -1;
  long seen_at = -1, arrived_at = -1;
  std::vector<std::string> clicked;
  engine::GameHooks hooks = game::make_game_hooks();
  hooks.after_frame = [&](engine::App& app) {
    const long frame = app.frame_count();
    engine::World& w = app.world();
    if (!won) {
      game::run_autoplay(app);  // the bot plays level 1 until the success panel shows
      engine::GameObject* panel = w.find("level_success_panel");
      auto* gui = w.find_object_of_type<game::InGameGUI>();
      if (panel && panel->active_self() && gui) {
        won = true;
        coins_paid = gui->total_coins;
      }
      return;
    }
    if (leaving && arrived_at < 0 && app.scenes().active_scene() == "assult_scene" &&
        game::InGameGUI::Mode == -1 && centre_of(app, "start_btn", true)) {
      arrived_at = frame;
      e2e::save_shot(app, shots / "level_2_start.png");
    }
    if (arrived_at >= 0) {
      if (frame > arrived_at + 5) app.request_quit();
      return;
    }
    if (next >= clicks.size()) return;
    std::optional<glm::ivec2> at = centre_of(app, clicks[next], true);
    // The weapon page offers "equip" only for a weapon not yet equipped.
    if (!at && clicks[next] == std::string("weapon_page_1_equip") && centre_of(app, clicks[next + 1], true))
      at = centre_of(app, clicks[++next], true);
    if (!at) {
      seen_at = -1;
      return;
    }
    if (seen_at < 0) seen_at = frame;
    if (frame == seen_at + 10) {
      if (next == 0) {
        // The rating offer follows the figures, so they have finished counting.
        coins_shown = game::text_of(w.find("game_end_total_coins"));
        unlocked_after = app.prefs().get_int("levels_unlocked");
      }
      const std::string shot = std::string("before_") + clicks[next] + ".png";
      e2e::save_shot(app, shots / shot);
      push_mouse(SDL_MOUSEBUTTONDOWN, *at);
    }
    if (frame == seen_at + 12) {
      push_mouse(SDL_MOUSEBUTTONUP, *at);
      clicked.push_back(clicks[next]);
      if (clicks[next] == std::string("success_next_btn")) leaving = true;
      seen_at = -1;
      ++next;
    }
  };
  engine::App app(options, hooks);
  ASSERT_EQ(app.run(), 0);

  ASSERT_TRUE(won) << "the bot did not win level 1";
  EXPECT_GT(coins_paid, 0);
  EXPECT_EQ(coins_shown, std::to_string(coins_paid)) << "the panel shows the coins the win paid";
  EXPECT_EQ(unlocked_after, 2);
  ASSERT_GE(arrived_at, 0) << "never reached level 2's start panel; last click: "
                           << (clicked.empty() ? "none" : clicked.back());
  EXPECT_EQ(game::GameManager::level_no, 2);
  EXPECT_EQ(game::text_of(app.world().find("level_show_text")), "2");
  EXPECT_EQ(app.world().time().time_scale, 0.f) << "the mission waits at its start panel";
  for (const char* shot : {"before_rate_later_btn.png", "before_success_next_btn.png", "level_2_start.png"})
    EXPECT_TRUE(fs::exists(shots / shot)) << shot;
}

}  // namespace
