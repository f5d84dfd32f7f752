// Ad orchestration over the simulated networks: the interstitial rotation's fixed order, the rewarded
// videos' preference, payment only for a finished double-coins video, and the revive flag.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "game/ads/ad_networks.h"
#include "game/ads/ads_calling.h"
#include "game/ads/chartboost_implementation.h"
#include "game/ads/double_coins.h"
#include "game/ads/fb_ads_calling.h"
#include "game/ads/nimbo_ads_calling.h"
#include "game/hud/in_game_gui.h"
#include "game/menus/game_manager1.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// Hears what the wrappers report to the ad object.
struct AdEar : engine::Component {
  int rotations = 0, rewards = 0, revives = 0;
  void rotate_ads() { ++rotations; }
  void ad_the_reward() { ++rewards; }
  void revive_the_reward() { ++revives; }
  // The strings are the names under which send_message finds these methods. They have to match
  // what the wrappers send to the ad object, or a counter stays at 0 whatever happens.
  static void describe(engine::TypeInfo<AdEar>& t) {
    t.operation("rotate_ads", &AdEar::rotate_ads)
        .operation("ad_the_reward", &AdEar::ad_the_reward)
        .operation("revive_the_reward", &AdEar::revive_the_reward);
  }
};

// One ad object carrying the networks, their wrappers, the rotation and the ear, so a message sent
// to it reaches them together.
struct AdWorld : sky_test::WorldFixture {
  engine::GameObject* ads = nullptr;
  game::ad_networks* networks = nullptr;
  game::ads_calling* calling = nullptr;
  AdEar* ear = nullptr;

  // A fill of 1 lets a load on that network find an ad and a fill of 0 lets it find none, so the
  // three numbers choose which networks can deliver.
  explicit AdWorld(float fill_a = 1, float fill_b = 1, float fill_c = 1)
      : sky_test::WorldFixture([](engine::Registry& r) {
          game::register_game_types(r);
          r.add<AdEar>("AdEar");
        }) {
    ads = &object("ads");
    ads->set_tag("ads_obj");
    // The object stays inactive while components are added, so the simulation settings are in
    // place before activation builds the networks from them.
    ads->set_active(false);
    networks = &world.add_component<game::ad_networks>(*ads);
    // The times belong together: an ad loads in 0.5 s, can be closed after 1 s, and a video ends
    // at 2 s. Closing at 1.2 s is therefore a skip, and closing at 2.5 s follows a finished video.
    auto quick = [](float fill) {
      return engine::SimulatedNetworkSettings{
          .fill = fill, .load_seconds = 0.5f, .close_after_seconds = 1, .video_seconds = 2};
    };
    networks->simulation = game::ad_simulation{quick(fill_a), quick(fill_b), quick(fill_c)};
    world.add_component<game::FB_Ads_Calling>(*ads);
    world.add_component<game::Fb_Reward_video>(*ads);
    world.add_component<game::NimboAdsExample>(*ads);
    world.add_component<game::nimbo_ads_calling>(*ads);
    world.add_component<game::chartboost_implementation>(*ads);
    calling = &world.add_component<game::ads_calling>(*ads);
    ear = &world.add_component<AdEar>(*ads);
    ads->set_active(true);
    run_game_seconds(1);  // every network has loaded what it loads
  }

  // With no ad on screen the result is "", which a case can expect like any other label.
  std::string shown_label() {
    engine::SimulatedAdNetwork* n = networks->showing();
    return n ? n->shown()->label : "";
  }
  // Game time passes before the close, so the ad's age at that moment decides whether the video
  // counts as finished.
  void close_after(float seconds) {
    run_game_seconds(seconds);
    networks->close_shown_ad();
  }
};

TEST(InterstitialRotation, NothingReadyTriesAllFiveSourcesAndEndsAtTheStart) {
  AdWorld w(0, 0, 0);
  w.ads->send_message("start_ad");
  // Each empty source reports one rotation. Five sources give five reports, and the counter then
  // wraps to 0 instead of beginning another round.
  EXPECT_EQ(w.ear->rotations, 5);
  EXPECT_EQ(w.calling->ad_counter, 0);
  EXPECT_EQ(w.networks->showing(), nullptr);
}

TEST(InterstitialRotation, MovesOnInTheFixedOrderToTheFirstReadySource) {
  // The flags tell which sources keep their ad, in rotation order after network B: A's
  // interstitial, A's fill ad, C's default location. The count is the number of empty sources
  // passed: with b and a false, the third source answers after 2 rotations.
  struct Case {
    bool b, a, a_fill, c_default;
    int rotations;
    // A's two sources share one label and so do C's, so the label alone can't tell them apart; the
    // rotation count does.
    const char* label;
  } cases[] = {
      {true, true, true, true, 0, "Test ad: network B interstitial"},
      {false, true, true, true, 1, "Test ad: network A interstitial"},
      {false, false, true, true, 2, "Test ad: network A interstitial"},
      {false, false, false, true, 3, "Test ad: network C interstitial"},
      {false, false, false, false, 4, "Test ad: network C interstitial"},  // the start-up location
  };
  for (const Case& c : cases) {
    // Each case starts with every source loaded, and the discards then empty only the ones its
    // flags name.
    AdWorld w;
    if (!c.b) w.networks->b().discard(game::nimbo_ads_calling::default_placement);
    if (!c.a) w.networks->a().discard("interstitial:fb-sim-interstitial");
    if (!c.a_fill) w.networks->a().discard("fill:fb-sim-fill");
    if (!c.c_default) w.networks->c().discard("interstitial:Default");
    w.ads->send_message("start_ad");
    EXPECT_EQ(w.ear->rotations, c.rotations);
    EXPECT_EQ(w.shown_label(), c.label) << c.rotations;
  }
}

TEST(InterstitialRotation, ASecondRequestRestartsAtTheFirstSource) {
  AdWorld w(0, 0, 0);
  // Stands for a rotation left part way. Carrying on from 3 would try only sources 3 and 4 and
  // report 2 rotations, not 5.
  w.calling->ad_counter = 3;
  w.calling->start_ad();
  EXPECT_EQ(w.ear->rotations, 5);  // all five again, from source 0
}

TEST(RewardedVideo, PreferenceIsNetworkAThenBThenC) {
  struct Case {
    float a, b, c;
    const char* label;
  } cases[] = {
      {1, 1, 1, "Test ad: network A rewarded video"},
      {0, 1, 1, "Test ad: network B rewarded video"},
      {0, 0, 1, "Test ad: network C rewarded video"},
      {0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    AdWorld w(c.a, c.b, c.c);
    // Availability must agree with what show_reward then does: true exactly when some video
    // appears.
    EXPECT_EQ(w.calling->is_reward_avail(), std::string(c.label) != "");
    w.calling->show_reward({});
    EXPECT_EQ(w.shown_label(), c.label);
  }
}

// Adds the results screen to a world whose ads have already loaded in the base constructor, so the
// button finds its video ready, or finds none, when it starts.
struct ResultsWorld : AdWorld {
  game::InGameGUI* gui = nullptr;
  engine::GameObject* button = nullptr;
  game::double_coins* doubler = nullptr;
  explicit ResultsWorld(float a = 1, float b = 1, float c = 1) : AdWorld(a, b, c) {
    gui = &world.add_component<game::InGameGUI>(object("hud"));
    button = &object("double_coins_btn");
    button->set_tag("double_coins");
    doubler = &world.add_component<game::double_coins>(*button);
    step();
    // The mission earned 40 and the stored purse holds 100, so one payment makes 140 and a second
    // would make 180.
    gui->total_coins = 40;
    prefs.set_int("total_coins", 100);
  }
};

TEST(DoubleCoins, AFinishedVideoPaysTheMissionCoinsOnceMore) {
  // The fills leave A, then B, then C as the preferred network, so the payment is checked through
  // each network's wrapper.
  for (auto [a, b, c] : {std::tuple{1.f, 1.f, 1.f}, {0.f, 1.f, 1.f}, {0.f, 0.f, 1.f}}) {
    ResultsWorld w(a, b, c);
    EXPECT_TRUE(w.button->active_self());  // a video is ready
    w.doubler->double_coins_pressed();
    EXPECT_FALSE(w.button->active_self());
    w.close_after(2.5f);
    EXPECT_EQ(w.prefs.get_int("total_coins"), 140) << a << b << c;
    // The displayed mission total doubles from 40 to 80, while the purse gains only the extra 40.
    EXPECT_EQ(w.gui->total_coins, 80);
    // A stray second report pays nothing more.
    w.ads->send_message("ad_the_reward");
    EXPECT_EQ(w.prefs.get_int("total_coins"), 140);
  }
}

TEST(DoubleCoins, AVideoClosedEarlyPaysNothing) {
  for (auto [a, b, c] : {std::tuple{1.f, 1.f, 1.f}, {0.f, 1.f, 1.f}, {0.f, 0.f, 1.f}}) {
    ResultsWorld w(a, b, c);
    w.doubler->double_coins_pressed();
    w.close_after(1.2f);  // skipped after the skip button appeared, before the end
    // Shows that the early close took effect; with the video still running, zero rewards would
    // prove nothing.
    EXPECT_EQ(w.networks->showing(), nullptr);
    EXPECT_EQ(w.ear->rewards, 0);
    EXPECT_EQ(w.prefs.get_int("total_coins"), 100);
  }
}

TEST(DoubleCoins, NoVideoHidesTheButtonAndAPressSaysSo) {
  ResultsWorld w(0, 0, 0);
  EXPECT_FALSE(w.button->active_self());
  engine::GameObject& panel = w.object("double_no_video_panel");
  // Hidden first, so that finding it active later can only come from the press.
  panel.set_active(false);
  w.doubler->no_video_panel = panel.ref();
  w.doubler->double_coins_pressed();
  EXPECT_TRUE(panel.active_self());
  // Longer than a whole 2 s video, so a late payment would show up here.
  w.run_game_seconds(3);
  EXPECT_EQ(w.prefs.get_int("total_coins"), 100);
}

TEST(DoubleCoins, ARewardWithoutADoubleCoinsRequesterPaysNothing) {
  ResultsWorld w;
  engine::GameObject& other = w.object("other_btn");
  w.calling->show_reward(other.ref());
  w.close_after(2.5f);
  // The reward was reported, yet no coins move, because the requester passed to show_reward was
  // not the double-coins button.
  EXPECT_EQ(w.ear->rewards, 1);
  EXPECT_EQ(w.prefs.get_int("total_coins"), 100);
}

TEST(ReviveVideo, NetworkBReportsAReviveWhileTheFlagIsSetWhicheverButtonAsked) {
  // Only network B has fill, so its wrapper must carry the video.
  ResultsWorld w(0, 1, 0);
  game::GameManager1::revive_ads = true;  // an earlier revive video never finished
  w.doubler->double_coins_pressed();
  w.close_after(2.5f);
  EXPECT_EQ(w.ear->revives, 1);
  // The finished video is reported as a revive instead of a reward, so the double-coins press goes
  // unpaid and the purse stays at 100.
  EXPECT_EQ(w.ear->rewards, 0);
  EXPECT_EQ(w.prefs.get_int("total_coins"), 100);
  EXPECT_FALSE(game::GameManager1::revive_ads);  // the revive cleared it
}

TEST(ReviveVideo, TheReviveButtonSetsTheFlagAndASkippedVideoLeavesItSet) {
  ResultsWorld w(0, 1, 0);
  engine::GameObject& btn = w.object("revive_btn");
  // The component game::revive_ads and the static flag GameManager1::revive_ads share a name; the
  // button belongs to the first and sets the second.
  auto& revive = w.world.add_component<game::revive_ads>(btn);
  w.step();
  revive.revive_btn_pressed();
  EXPECT_TRUE(game::GameManager1::revive_ads);
  EXPECT_FALSE(btn.active_self());
  w.close_after(1.2f);
  EXPECT_EQ(w.ear->revives, 0);
  // The flag is cleared by a finished revive, not by closing the ad, which is how the leftover
  // state of the previous test arises.
  EXPECT_TRUE(game::GameManager1::revive_ads);
}

TEST(ReviveVideo, WithoutAVideoTheButtonLeavesTheFlagClear) {
  ResultsWorld w(0, 0, 0);
  engine::GameObject& btn = w.object("revive_btn");
  auto& revive = w.world.add_component<game::revive_ads>(btn);
  w.step();
  revive.revive_btn_pressed();
  // The flag must be set only when a video really starts; otherwise the next reward from network B
  // would count as a revive.
  EXPECT_FALSE(game::GameManager1::revive_ads);
  EXPECT_EQ(w.networks->showing(), nullptr);
}

}  // namespace
