// The boot scene's ad overlay over the simulated networks: a full-screen test ad with its countdown and
// a close button only once the network allows it; and where banners and the promotion card sit in the
// mission, clear of the controls a player needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/widgets/ui_system.h"
#include "game/ads/ad_networks.h"
#include "game/ads/ads_calling.h"
#include "game/common/ui_access.h"
#include "game/mission/game_manager.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// Starts the boot scene with all systems and lets the simulated networks load, so that a test can
// begin with an ad ready to show.
struct Boot : sky_test::WorldFixture {
  game::ad_networks* networks = nullptr;
  engine::GameObject* ads = nullptr;

  Boot() : sky_test::WorldFixture(game::register_game_types) {
    install_systems();
    // The flag is static and is set before the scene loads, so no ad can close by itself during a
    // test.
    game::ad_networks::self_closing = false;  // a player is there to press close
    scenes.load_now("boot");
    ads = world.find("ads");
    // Both pointers may stay null if the scene lacks the object.
    networks = ads ? ads->get_component<game::ad_networks>() : nullptr;
    run_game_seconds(3);  // every network has loaded what it loads
  }
  // Static state outlives the fixture. Restoring it in the destructor also covers tests that a
  // failed ASSERT leaves early.
  ~Boot() { game::ad_networks::self_closing = true; }

  // False both for a hidden object and for one that does not exist.
  bool shown(const char* name) {
    engine::GameObject* o = world.find(name);
    return o && o->active_in_hierarchy();
  }
  std::string text(const char* name) { return game::text_of(world.find(name)); }
  // Taps the centre of the object's rectangle and returns false, without tapping, if it is not in
  // the layout. The step before brings the layout up to date; the step after lets the game react
  // to the tap.
  bool tap_on(const char* name) {
    step();
    engine::GameObject* o = world.find(name);
    const engine::UiNode* node = o ? world.find_system<engine::UiSystem>()->layout().find(o) : nullptr;
    if (!node) return false;
    tap((node->min + node->max) * 0.5f);
    step();
    return true;
  }
};

TEST(AdOverlay, InterstitialCoversTheScreenAndClosesOnlyAfterItsDelay) {
  Boot b;
  ASSERT_NE(b.networks, nullptr);
  EXPECT_FALSE(b.shown("ad_screen"));
  b.ads->send_message("start_ad");
  b.step();
  ASSERT_NE(b.networks->showing(), nullptr);
  // Copied now, since showing() becomes null once the ad closes.
  const float delay = b.networks->showing()->settings().close_after_seconds;
  EXPECT_TRUE(b.shown("ad_screen"));
  EXPECT_EQ(b.text("ad_title"), "Test ad");
  EXPECT_EQ(b.text("ad_network"), b.networks->showing()->settings().name + " - interstitial");
  EXPECT_EQ(b.text("ad_countdown"), "Close in " + std::to_string(int(delay)) + " s");
  EXPECT_FALSE(b.shown("ad_close"));
  // A hidden button has no rectangle, so there is nothing to tap and the ad stays up.
  EXPECT_FALSE(b.tap_on("ad_close"));
  // The extra tenth of a second puts the clock clearly past the delay.
  b.run_game_seconds(delay + 0.1f);
  EXPECT_TRUE(b.shown("ad_screen")) << "nobody pressed close";
  ASSERT_TRUE(b.tap_on("ad_close"));
  EXPECT_EQ(b.networks->showing(), nullptr);
  EXPECT_FALSE(b.shown("ad_screen"));
}

TEST(AdOverlay, RewardedVideoCountsDownItsLengthAndWaitsForCloseAfterPaying) {
  Boot b;
  auto* calling = b.ads->get_component<game::ads_calling>();
  ASSERT_TRUE(calling->is_reward_avail());
  calling->show_reward({});
  b.step();
  ASSERT_NE(b.networks->showing(), nullptr);
  const engine::ShownAd& ad = *b.networks->showing()->shown();
  // Kept as a whole number of seconds, to match the countdown text.
  const int length = int(ad.length);
  EXPECT_EQ(b.text("ad_countdown"), "Reward in " + std::to_string(length) + " s");
  b.run_game_seconds(float(length) / 2);
  // The countdown rounds up: for a length of 15, 7.5 seconds have passed and 7.5 are left, shown
  // as 15 - 7 = 8.
  EXPECT_EQ(b.text("ad_countdown"), "Reward in " + std::to_string(length - length / 2) + " s");
  EXPECT_TRUE(b.shown("ad_close")) << "the skip is up after the close delay";
  // Runs half a second past the end; the reward is earned by then, but the overlay waits for the
  // player.
  b.run_game_seconds(float(length) / 2 + 0.5f);
  EXPECT_EQ(b.text("ad_countdown"), "Reward earned");
  EXPECT_TRUE(b.shown("ad_screen"));
  ASSERT_TRUE(b.tap_on("ad_close"));
  EXPECT_FALSE(b.shown("ad_screen"));
}

// An object by name under `root`, hidden ones too.
engine::GameObject* find_under(engine::GameObject* root, const std::string& name) {
  // Searches depth first and returns the first match, the root itself included. A null root comes
  // straight back, so callers can pass on a failed lookup.
  if (!root || root->name() == name) return root;
  for (engine::GameObject* c : root->transform().children())
    if (engine::GameObject* found = find_under(c, name)) return found;
  return nullptr;
}

struct Rect {
  engine::vec2 min, max;
};
// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x 100 and another starting there are apart.
bool overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(AdPlacement, BannersInTheMissionLeaveTheControlsFree) {
  Boot b;
  game::GameManager::level_no = 1;
  b.scenes.load_now("assult_scene");
  b.step(5);
  // Everything a banner could cover, shown at once.
  const std::vector<const char*> controls = {"fire_btn",    "zoom_btn",    "reload_btn",     "zoom_slider",
                                             "radial_zoom", "zoom_in_btn", "zoom_out_btn",   "air_strike_btn",
                                             "medic_btn",   "grenade_btn", "rocket_kit_btn", "duck_btn"};
  const std::vector<const char*> banners = {"ad_banner", "mission_banner"};
  // The promotion card shows on the pause and result screens; it must leave their buttons free.
  const std::vector<const char*> panel_items = {
      "success_title",    "success_card",     "success_next_btn",  "success_restart_btn",
      "success_home_btn", "double_coins_btn", "share_us_btn",      "resume_btn",
      "restart_btn",      "home_btn",         "respwan_coins_btn", "respwan_video_btn",
      "respwan_title",    "fail_restart_btn", "fail_store_btn",    "more_game_panal"};
  // Switches on the banners, the promotion card and all panels together, though play would not
  // show them at once, so that a single layout holds every rectangle to compare.
  auto show_all = [&] {
    for (const char* name :
         {"ad_banner", "ingame_penel", "mission_banner_0", "mission_promo", "level_success_panel",
          "share_us_btn", "pause_panel", "level_respwan_panel", "level_fail_panel", "more_game_panal"}) {
      // Walks the tree from an active root, because world.find does not see the hidden objects
      // this is meant to switch on. The ads tree is tried before the hud.
      engine::GameObject* o = find_under(b.world.find("ads"), name);
      if (!o) o = find_under(b.world.find("hud"), name);
      ASSERT_NE(o, nullptr) << name;
      o->set_active(true);
    }
  };
  show_all();
  b.step(60);  // the result card slides in and shows its buttons at the end of its slide
  show_all();  // the mission may have put a banner away meanwhile
  auto* ui = b.world.find_system<engine::UiSystem>();
  // One 16:9 window and one much wider, as anchored items shift against each other when the aspect
  // ratio changes.
  for (glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(2340, 1080)}) {
    ui->set_screen_size(screen);
    ui->relayout();
    // Gives no rectangle for an object that is missing or not laid out. The ASSERTs on the result
    // turn that into a failure, so an absent control cannot pass as uncovered.
    auto rect_of = [&](const char* name) -> std::optional<Rect> {
      const engine::GameObject* o = b.world.find(name);
      const engine::UiNode* n = o ? ui->layout().find(o) : nullptr;
      if (!n) return std::nullopt;
      return Rect{n->min, n->max};
    };
    for (const char* banner : banners) {
      const auto br = rect_of(banner);
      ASSERT_TRUE(br) << banner;
      // With y pointing up, min.y is the lower edge; one pixel is allowed for rounding.
      EXPECT_LE(br->min.y, 1.f) << banner << " sits on the bottom edge";
      for (const char* control : controls) {
        const auto cr = rect_of(control);
        ASSERT_TRUE(cr) << control << " at " << screen.x << "x" << screen.y;
        EXPECT_FALSE(overlap(*br, *cr))
            << banner << " covers " << control << " at " << screen.x << "x" << screen.y;
      }
    }
    // The card is compared with the items of every panel, since it has to fit beside whichever one
    // is open.
    const auto card = rect_of("mission_promo");
    ASSERT_TRUE(card);
    for (const char* item : panel_items) {
      const auto ir = rect_of(item);
      ASSERT_TRUE(ir) << item;
      EXPECT_FALSE(overlap(*card, *ir))
          << "the promotion card covers " << item << " at " << screen.x << "x" << screen.y;
    }
  }
}

}  // namespace
