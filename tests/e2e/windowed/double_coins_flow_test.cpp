// A watched video in a real window: the bot wins level 1, the player presses the double-coins button,
// the simulated rewarded video covers the screen for its whole length, and once it has run the
// profile's coins have grown by the mission's coins once more.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/app/app.h"
#include "engine/render/render_system.h"
#include "game/ads/ad_networks.h"
#include "game/common/ui_access.h"
#include "game/devtools/autoplay_bot.h"
#include "game/game_hooks.h"
#include "game/hud/in_game_gui.h"
#include "tests/e2e/windowed/shot_folders.h"
#include "tests/e2e/windowed/synthetic_mouse.h"
#include "tests/e2e/windowed/widget_centre.h"

namespace {

namespace fs = std::filesystem;

using e2e::centre_of;
using e2e::push_mouse;

TEST(WindowedDoubleCoins, TheVideoRunsItsLengthThenTheMissionCoinsArePaidAgain) {
  const e2e::ShotFolders folders("double_coins", "SKY_DOUBLE_COINS_SHOTS");
  const fs::path& shots = folders.shots;

  engine::AppOptions options;
  options.data_dir = SKY_TEST_DATA_DIR;
  options.profile = folders.dir / "profile.sqlite";
  options.level = 1;  // the boot scene starts, so the ad object exists; then straight to the mission
  options.autoplay = true;
  options.seed = 1;
  options.seconds = 400;
  options.ads_fill = 1;  // a video is ready when the button is pressed

  // After the win, the clicks a player makes: past the rating offer, then the double-coins button. An
  // interstitial shown by the results screen is closed as soon as its close button appears; the video's
  // close button is pressed only once the video has run to its end.
  const char* clicks[] = {"rate_later_btn", "double_coins_btn"};
  size_t next = 0;
  bool won = false, interstitial_seen = false, video_closed = false;
  int coins_paid = -1, coins_before = -1, coins_after = -1;
  double video_length = 0, video_from = -1, video_to = -1, closed_at = -1;
  std::string aiming_at;
  long seen_at = -1;
  engine::GameHooks hooks = game::make_game_hooks();
  hooks.after_frame = [&](engine::App& app) {
    const long frame = app.frame_count();
    engine::World& w = app.world();
    const double now = w.time().unscaled_time;
    auto shoot = [&](const char* name) { e2e::save_shot(app, shots / name); };
    if (app.scenes().active_scene() == "boot") {
      if (w.find("ads")) app.scenes().load_now("assult_scene");
      return;
    }
    if (!won) {
      game::run_autoplay(app);  // the bot plays level 1 until the success panel shows
      engine::GameObject* panel = w.find("level_success_panel");
      auto* gui = w.find_object_of_type<game::InGameGUI>();
      if (panel && panel->active_self() && gui) {
        won = true;
        coins_paid = gui->total_coins;
        game::ad_networks::self_closing = false;  // from here on a player closes the ads
      }
      return;
    }
    if (closed_at >= 0) {
      if (now > closed_at + 0.5) {
        coins_after = app.prefs().get_int("total_coins");
        app.request_quit();
      }
      return;
    }
    auto* networks = w.find_object_of_type<game::ad_networks>();
    engine::SimulatedAdNetwork* playing = networks ? networks->showing() : nullptr;
    const bool video = playing && playing->shown()->format == engine::AdFormat::rewarded;
    const char* target = nullptr;
    if (playing && !video) {
      if (!interstitial_seen) shoot("interstitial.png");
      interstitial_seen = true;
      target = "ad_close";
    } else if (video) {
      const engine::ShownAd& ad = *playing->shown();
      if (video_from < 0) {
        video_from = now;
        video_length = ad.length;
      }
      if (ad.elapsed < ad.length / 2 && ad.elapsed + w.time().unscaled_delta_time >= ad.length / 2)
        shoot("video_playing.png");
      if (ad.finished && video_to < 0) {
        video_to = now;
        shoot("video_finished.png");
      }
      if (ad.finished) target = "ad_close";
    } else if (next < std::size(clicks)) {
      target = clicks[next];
    }
    const std::optional<glm::ivec2> at = target ? centre_of(app, target, true) : std::nullopt;
    if (!at || aiming_at != target) {
      aiming_at = target ? target : "";
      seen_at = at ? frame : -1;
      return;
    }
    if (seen_at < 0) seen_at = frame;
    if (frame == seen_at + 10) {
      if (aiming_at == "double_coins_btn") {
        coins_before = app.prefs().get_int("total_coins");
        shoot("results.png");  // the results screen with its banner and promotion card
      }
      push_mouse(SDL_MOUSEBUTTONDOWN, *at);
    }
    if (frame == seen_at + 12) {
      push_mouse(SDL_MOUSEBUTTONUP, *at);
      if (video && aiming_at == "ad_close") {
        video_closed = true;
        closed_at = now;
      } else if (!playing) {
        ++next;
      }
      seen_at = -1;
      aiming_at.clear();
    }
  };
  engine::App app(options, hooks);
  ASSERT_EQ(app.run(), 0);
  game::ad_networks::self_closing = true;

  ASSERT_TRUE(won) << "the bot did not win level 1";
  ASSERT_GT(coins_paid, 0);
  ASSERT_GE(video_from, 0) << "no video was shown; clicks made: " << next;
  EXPECT_TRUE(video_closed);
  ASSERT_GE(video_to, 0) << "the video never finished";
  EXPECT_GT(video_length, 0);
  EXPECT_GE(video_to - video_from, video_length - 0.1) << "the video ran its whole length";
  EXPECT_EQ(coins_after, coins_before + coins_paid);
  for (const char* shot : {"interstitial.png", "results.png", "video_playing.png", "video_finished.png"})
    EXPECT_TRUE(fs::exists(shots / shot)) << shot;
}

}  // namespace
