/*
 * Checks a simulated ad network through a full placement cycle: load, wait, ready, show, wait,
 * close. Time moves only through run(), which feeds fixed frames to advance(), so delays are exact
 * and nothing sleeps. The network gets its randomness from a seeded generator that each test owns,
 * which makes fill outcomes repeatable. A Heard struct counts the callbacks, letting tests assert
 * how often an event fired as well as the state it left.
 */
#include "engine/ads/simulated_ad_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Heard {
  int loaded = 0, failed = 0, shown = 0, closed = 0, reward = 0;
};

// Every lambda holds a reference to h, so the Heard must stay alive while the network can still
// call back.
AdCallbacks recording(Heard& h) {
  return {.loaded = [&h] { ++h.loaded; },
          .failed = [&h](const std::string&) { ++h.failed; },
          .shown = [&h] { ++h.shown; },
          .closed = [&h] { ++h.closed; },
          .reward = [&h] { ++h.reward; }};
}

// The network draws through a reference to rng, which therefore has to outlive it. A full load
// takes 1 s, the close button 3 s and a rewarded video 10 s; the waits in the tests sit just
// either side of these.
SimulatedAdNetwork network(float fill, std::mt19937& rng) {
  return SimulatedAdNetwork(
      {.name = "network T", .fill = fill, .load_seconds = 1, .close_after_seconds = 3, .video_seconds = 10},
      [&rng] { return std::uniform_real_distribution<float>(0, 1)(rng); });
}

// Runs `seconds` in frames of 0.1 s.
void run(SimulatedAdNetwork& n, float seconds) {
  // The small slack stops float rounding from adding a frame: 0.5 s gives t = 0, 0.1, 0.2, 0.3,
  // 0.4, so five frames, even if the sum lands just under 0.5.
  for (float t = 0; t < seconds - 1e-4f; t += 0.1f) n.advance(0.1f);
}

TEST(SimulatedAdNetwork, LoadTakesItsTimeThenTheAdIsReady) {
  std::mt19937 rng(1);
  SimulatedAdNetwork n = network(1, rng);
  Heard h;
  n.load(AdFormat::interstitial, "p", recording(h));
  EXPECT_TRUE(n.is_loading("p"));
  run(n, 0.5f);
  EXPECT_FALSE(n.is_ready("p"));
  // Brings the total to 1.1 s, past the 1 s load time.
  run(n, 0.6f);
  EXPECT_TRUE(n.is_ready("p"));
  EXPECT_EQ(h.loaded, 1);
}

TEST(SimulatedAdNetwork, FillZeroIsNeverReady) {
  std::mt19937 rng(1);
  SimulatedAdNetwork n = network(0, rng);
  Heard h;
  for (int i = 0; i < 20; ++i) {
    n.load(AdFormat::rewarded, "p", recording(h));
    run(n, 1.2f);
    EXPECT_FALSE(n.is_ready("p"));
    EXPECT_FALSE(n.show("p"));
  }
  EXPECT_EQ(h.failed, 20);
  EXPECT_EQ(h.loaded, 0);
}

TEST(SimulatedAdNetwork, PartialFillRepeatsWithTheSameSeed) {
  auto outcomes = [](unsigned seed) {
    std::mt19937 rng(seed);
    SimulatedAdNetwork n = network(0.5f, rng);
    std::vector<bool> ready;
    for (int i = 0; i < 30; ++i) {
      // No callbacks are set here; the outcome is read from is_ready() alone.
      n.load(AdFormat::interstitial, "p", {});
      run(n, 1.2f);
      ready.push_back(n.is_ready("p"));
    }
    return ready;
  };
  const std::vector<bool> a = outcomes(7);
  EXPECT_EQ(a, outcomes(7));
  // Equal runs would also come from a network that fills always or never, so both outcomes have to
  // occur among the 30 loads.
  EXPECT_NE(std::count(a.begin(), a.end(), true), 0);
  EXPECT_NE(std::count(a.begin(), a.end(), false), 0);
}

TEST(SimulatedAdNetwork, InterstitialCloseButtonAppearsAfterTheDelay) {
  std::mt19937 rng(1);
  SimulatedAdNetwork n = network(1, rng);
  Heard h;
  n.load(AdFormat::interstitial, "p", recording(h));
  run(n, 1.1f);
  ASSERT_TRUE(n.show("p"));
  ASSERT_TRUE(n.shown());
  EXPECT_EQ(n.shown()->label, "Test ad: network T interstitial");
  EXPECT_FALSE(n.show("p"));  // one ad on screen at a time
  run(n, 2.5f);
  EXPECT_FALSE(n.close());
  EXPECT_TRUE(n.showing());
  // 2.5 s was short of the 3 s close delay; this makes it 3.1 s.
  run(n, 0.6f);
  EXPECT_TRUE(n.close());
  EXPECT_FALSE(n.showing());
  EXPECT_EQ(h.shown, 1);
  EXPECT_EQ(h.closed, 1);
  EXPECT_FALSE(n.is_ready("p"));  // used up
}

TEST(SimulatedAdNetwork, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    float watched;
    int reward;
  };
  // The cases bracket the 10 s video: 9.8 s earns nothing, 10.1 s pays, and 30 s still pays just
  // once.
  for (const Case c : {Case{4, 0}, Case{9.8f, 0}, Case{10.1f, 1}, Case{30, 1}}) {
    std::mt19937 rng(1);
    SimulatedAdNetwork n = network(1, rng);
    Heard h;
    n.load(AdFormat::rewarded, "v", recording(h));
    run(n, 1.1f);
    ASSERT_TRUE(n.show("v"));
    run(n, c.watched);
    EXPECT_TRUE(n.close()) << c.watched;  // skip is up after the close delay
    EXPECT_EQ(h.reward, c.reward) << c.watched;
    EXPECT_EQ(h.closed, 1);
  }
}

TEST(SimulatedAdNetwork, ClosedCallbackMayLoadTheNextAdIntoTheSamePlacement) {
  std::mt19937 rng(1);
  SimulatedAdNetwork n = network(1, rng);
  int loads = 0;
  // Declared before it is assigned so that the lambda can capture it by reference and the closed
  // callback can start it again.
  std::function<void()> load_next;
  load_next = [&] {
    ++loads;
    AdCallbacks cb;
    cb.closed = [&] { load_next(); };
    n.load(AdFormat::interstitial, "p", std::move(cb));
  };
  load_next();
  run(n, 1.1f);
  ASSERT_TRUE(n.show("p"));
  run(n, 3.1f);
  ASSERT_TRUE(n.close());
  // One load came from the direct call and one from inside close(). The ad being closed must not
  // wipe out the load its own callback started.
  EXPECT_EQ(loads, 2);
  run(n, 1.1f);
  EXPECT_TRUE(n.is_ready("p"));
}

TEST(SimulatedAdNetwork, BannerStaysBesideFullScreenAdsUntilHiddenOrReloaded) {
  std::mt19937 rng(1);
  SimulatedAdNetwork n = network(1, rng);
  Heard h;
  EXPECT_FALSE(n.show_banner("b", BannerPosition::bottom));  // nothing loaded
  n.load(AdFormat::banner, "b", recording(h));
  n.load(AdFormat::interstitial, "p", {});
  run(n, 1.1f);
  EXPECT_FALSE(n.show("b"));  // a banner is never a full-screen ad
  ASSERT_TRUE(n.show_banner("b", BannerPosition::bottom));
  ASSERT_TRUE(n.banner());
  EXPECT_EQ(n.banner()->label, "Test ad: network T banner");
  EXPECT_FALSE(n.showing());
  EXPECT_TRUE(n.show("p"));  // an interstitial covers the screen over it
  ASSERT_TRUE(n.show_banner("b", BannerPosition::top));
  EXPECT_EQ(n.banner()->position, BannerPosition::top);
  EXPECT_EQ(h.shown, 1);  // moving it is not a new impression
  n.hide_banner("b");
  EXPECT_FALSE(n.banner());
  EXPECT_TRUE(n.is_ready("b"));  // hidden, still loaded
  ASSERT_TRUE(n.show_banner("b", BannerPosition::bottom));
  n.load(AdFormat::banner, "b", {});
  EXPECT_FALSE(n.banner()) << "a reload drops the banner on screen";
}

}  // namespace
}  // namespace engine
