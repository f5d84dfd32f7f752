// Banners: the ad object's routing to the network wrappers or the in-house banners (release flag,
// country gate), the random and the cycling in-house banners, and the promotion cards' pace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/widgets/graphics.h"
#include "game/ads/ad_networks.h"
#include "game/ads/banner_manager.h"
#include "game/ads/custom_ad_static.h"
#include "game/ads/custom_banner.h"
#include "game/ads/fb_banner.h"
#include "game/ads/nimbo_ads_calling.h"
#include "game/ads/nimbo_banner.h"
#include "game/common/names.h"
#include "game/common/shared_statics.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// A world with ads released from the start, so a test that wants the release gate closed has to
// clear the flag itself.
struct BannerWorld : sky_test::WorldFixture {
  BannerWorld() : sky_test::WorldFixture(game::register_game_types) {
    game::read_date_statics::dev_release = true;
  }

  // The banners start inactive, so any that a test later finds active was switched on by a banner
  // component.
  std::vector<engine::GameObject*> make_banners(const std::string& prefix, int n) {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(&object(prefix + std::to_string(i)));
      out.back()->set_active(false);
    }
    return out;
  }
  // The components hold their banners as references to objects, so the raw pointers used by the
  // tests are converted here.
  static std::vector<engine::ObjectRef> refs(const std::vector<engine::GameObject*>& objs) {
    std::vector<engine::ObjectRef> out;
    for (auto* o : objs) out.push_back(o->ref());
    return out;
  }
  // Returns the index only when exactly one banner is active: none gives -1 and several give -2.
  // Banners 0 and 2 both on give -2, so a leftover banner can't pass for a proper single one.
  static int shown_index(const std::vector<engine::GameObject*>& objs) {
    int index = -1, count = 0;
    for (size_t i = 0; i < objs.size(); ++i)
      if (objs[i]->active_self()) index = int(i), ++count;
    return count == 1 ? index : (count == 0 ? -1 : -2);
  }
};

// The ad object with networks A and B, plus a random and a cycling in-house banner object. It
// keeps a reference to the world, which must outlive it.
struct Scene {
  BannerWorld& f;
  engine::GameObject& ads;
  std::vector<engine::GameObject*> random_banners, cycling_banners;

  explicit Scene(BannerWorld& w)
      : f(w),
        ads(w.object("ads")),
        random_banners(w.make_banners("r", 3)),
        cycling_banners(w.make_banners("c", 5)) {
    ads.set_tag(game::names::tag::ads_obj);
    ads.set_active(false);  // the networks take their settings before they are built
    auto& networks = ads.add_component<game::ad_networks>();
    // The simulation is optional; filling it here makes the networks use these settings.
    networks.simulation.emplace();
    // Every network always has an ad and loads it in half a second, so the waits in the tests
    // depend only on when a load begins.
    for (engine::SimulatedNetworkSettings& n : *networks.simulation) n = {.fill = 1, .load_seconds = 0.5f};
    ads.add_component<game::Fb_Banner>();
    ads.add_component<game::NimboAdsExample>();
    ads.add_component<game::NimboBanner>();
    ads.add_component<game::Banner_Manager>();
    ads.set_active(true);
    f.object("random").add_component<game::custom_banner>().banners = BannerWorld::refs(random_banners);
    f.object("cycling").add_component<game::custom_banner_timer>().banners =
        BannerWorld::refs(cycling_banners);
    f.step();
  }
  game::ad_networks& networks() { return *ads.get_component<game::ad_networks>(); }
  // Which networks have their banner on screen: "A", "B", "AB" or "".
  std::string on_screen() {
    std::string out;
    if (networks().simulator('a').banner()) out += "A";
    if (networks().simulator('b').banner()) out += "B";
    return out;
  }
};

// Sends one request per case and compares both what the networks show and whether an in-house
// banner is up. Norway stands for an ordinary country; Pakistan is the one held back unless
// ignore_country lifts the gate.
TEST(BannerManager, RoutesEachKeyToItsNetworkAndHonoursTheGates) {
  struct Case {
    const char* name;
    bool released;
    std::string country;
    bool ignore_country;
    // The hide cases need something on screen first, and the closed gate under test would prevent
    // showing it.
    std::vector<const char*> shown_before;  // keys shown (with the gates open) before the request
    const char* key;                        // nullptr: "hide_banner"
    std::string on_screen;
    bool in_house_shown;
  } cases[] = {
      {"nimbo", true, "Norway", false, {}, "nimbo", "B", false},
      {"fb", true, "Norway", false, {}, "fb", "A", false},
      {"applovin shows and hides nothing", true, "Norway", false, {}, "applovin", "", false},
      {"other key: in-house", true, "Norway", false, {}, "house", "", true},
      {"not released yet", false, "Norway", false, {}, "fb", "", false},
      {"kept country", true, "Pakistan", false, {}, "fb", "", false},
      {"kept country, lifted", true, "Pakistan", true, {}, "fb", "A", false},
      {"hide drops both networks' banners", true, "Norway", false, {"nimbo", "fb"}, nullptr, "", false},
      {"hide in the kept country only closes in-house",
       true,
       "Pakistan",
       false,
       {"fb", "house"},
       nullptr,
       "A",
       false},
  };
  for (const Case& c : cases) {
    BannerWorld f;
    // Stored before the scene is built, so the components start with the case's country.
    f.prefs.set_string(game::names::key::which_country, c.country);
    game::main_menu_1_statics::ignore_country = c.ignore_country;
    Scene s(f);
    f.run_game_seconds(6);  // network B loads its first banner 5 s after start
    s.ads.send_message(game::names::msg::show_banner, std::string("house"));
    // The release flag is still true here, so only the country can keep the in-house banner away;
    // this checks that gate by itself.
    ASSERT_EQ(BannerWorld::shown_index(s.random_banners) >= 0, c.country != "Pakistan" || c.ignore_country)
        << c.name;
    s.ads.send_message(game::names::msg::hide_banner);  // a fresh screen
    f.run_game_seconds(1);                              // hiding reloads network A's banner
    // Opens the country gate just long enough to put up the banners the case needs.
    game::main_menu_1_statics::ignore_country = true;
    for (const char* key : c.shown_before)
      s.ads.send_message(game::names::msg::show_banner, std::string(key));
    game::main_menu_1_statics::ignore_country = c.ignore_country;
    // Set last, because an unreleased state would already have blocked the banners in
    // shown_before. It needs no reset: the next BannerWorld sets it to true again.
    game::read_date_statics::dev_release = c.released;
    if (c.key)
      s.ads.send_message(game::names::msg::show_banner, std::string(c.key));
    else
      s.ads.send_message(game::names::msg::hide_banner);
    // In the last case fb and house went up with the gate lifted. Once it is closed, hiding
    // removes the in-house banner but does not reach the networks, so A remains.
    EXPECT_EQ(s.on_screen(), c.on_screen) << c.name;
    EXPECT_EQ(BannerWorld::shown_index(s.random_banners) >= 0, c.in_house_shown) << c.name;
    // The flag is static and would otherwise carry over into the next case.
    game::main_menu_1_statics::ignore_country = false;
  }
}

// Covers both reasons for an empty slot: the load has not finished (0.1 s is less than A's 0.5 s,
// 2 s is before B's first load at 5 s), or it finished without an ad because the fill is 0.
TEST(NetworkBanners, ABannerNotReadyHandsTheSlotToTheInHouseBanners) {
  struct Case {
    const char* key;
    float fill;
    float wait;  // seconds after start before the request
  } cases[] = {{"fb", 1, 0.1f}, {"fb", 0, 6}, {"nimbo", 1, 2}, {"nimbo", 0, 6}};
  for (const Case& c : cases) {
    BannerWorld f;
    Scene s(f);
    auto& n = s.networks();
    // Network A began loading when the scene was built, with fill 1, so its banner is requested
    // anew below. Network B has not begun, so changing its fill is enough.
    n.simulator('a').set_fill(c.fill);
    n.simulator('b').set_fill(c.fill);
    s.ads.get_component<game::Fb_Banner>()->LoadBanner();  // drawn again with this fill
    f.run_game_seconds(c.wait);
    s.ads.send_message(game::names::msg::show_banner, std::string(c.key));
    EXPECT_EQ(s.on_screen(), "") << c.key << " " << c.fill;
    EXPECT_GE(BannerWorld::shown_index(s.random_banners), 0) << c.key << " " << c.fill;
    // Once a banner has loaded, the next request shows it and closes the in-house banner.
    if (c.fill == 0) continue;
    // Brings the shorter wait for B, 2 s, to 8 s, past its load that begins at 5 s and takes 0.5
    // s.
    f.run_game_seconds(6);
    s.ads.send_message(game::names::msg::show_banner, std::string(c.key));
    EXPECT_EQ(s.on_screen(), c.key == std::string("fb") ? "A" : "B");
    EXPECT_EQ(BannerWorld::shown_index(s.random_banners), -1);
  }
}

TEST(NetworkBanners, NetworkABannerMovesThroughItsPositionsInOrder) {
  BannerWorld f;
  Scene s(f);
  f.run_game_seconds(1);
  auto* fb = s.ads.get_component<game::Fb_Banner>();
  fb->show_fb_banner();
  using P = engine::BannerPosition;
  // Three positions and then the first again, so the fourth call proves that the order wraps
  // round.
  for (P expected : {P::custom, P::top, P::bottom, P::custom}) {
    fb->ChangePosition();
    // Stops the test if changing position lost the banner, since the next line reads through it.
    ASSERT_TRUE(s.networks().simulator('a').banner());
    EXPECT_EQ(s.networks().simulator('a').banner()->position, expected);
  }
}

TEST(CustomBanner, HiddenAfterEnablingUntilAskedAndWhileAdsAreNotReleased) {
  BannerWorld f;
  Scene s(f);
  // Scene sets no such tag on the object, yet it is found by it, so the component must supply the
  // tag.
  EXPECT_EQ(f.world.find_with_tag(game::names::tag::custom_banner)->name(), "random");
  EXPECT_EQ(BannerWorld::shown_index(s.random_banners), -1);
  // The same message is sent with the flag off and then on, so the release flag alone makes the
  // difference.
  game::read_date_statics::dev_release = false;
  f.world.find_with_tag(game::names::tag::custom_banner)->send_message(game::names::msg::screen_change);
  EXPECT_EQ(BannerWorld::shown_index(s.random_banners), -1);
  game::read_date_statics::dev_release = true;
  f.world.find_with_tag(game::names::tag::custom_banner)->send_message(game::names::msg::screen_change);
  EXPECT_GE(BannerWorld::shown_index(s.random_banners), 0);
}

TEST(CustomBannerTimer, CyclesEveryThreeRealSecondsAlsoWhilePausedAndTwiceAsFastAfterTwoRequests) {
  BannerWorld f;
  Scene s(f);
  engine::GameObject& cycling = *f.world.find_with_tag(game::names::tag::custom_banner_timer);
  auto& timer = *cycling.get_component<game::custom_banner_timer>();
  f.world.set_time_scale(0);  // paused: the cycle keeps its pace
  cycling.send_message(game::names::msg::on_btn_banner);
  // Steps are frames at 60 a second: 174 frames are 2.9 s, just short of the first change.
  f.step(int(2.9 * 60));
  EXPECT_EQ(BannerWorld::shown_index(s.cycling_banners), -1);
  // Now 186 frames, 3.1 s: the first change has come and shows banner 0.
  f.step(12);
  EXPECT_EQ(BannerWorld::shown_index(s.cycling_banners), 0);
  // At 6.1 s the second change has come. The counter has moved on once per change, so it stands at
  // 2 while banner 1 is shown.
  f.step(3 * 60);
  EXPECT_EQ(BannerWorld::shown_index(s.cycling_banners), 1);
  EXPECT_EQ(timer.counter, 2);

  // Sent at 6.1 s, so the new cycle is due at 9.1 s, just after the first one's change at 9 s.
  cycling.send_message(game::names::msg::on_btn_banner);  // a second cycle beside the first
  const int before = timer.counter;
  // Two frames over 3 s reach 9.13 s and take in both changes: banner 2 from one cycle, then
  // banner 3 from the other.
  f.step(3 * 60 + 2);
  EXPECT_EQ(timer.counter - before, 2);
  EXPECT_EQ(BannerWorld::shown_index(s.cycling_banners), 3);

  cycling.send_message(game::names::msg::close_btn_banner);
  EXPECT_EQ(BannerWorld::shown_index(s.cycling_banners), -1);
  // Seven seconds are more than two full periods, so a cycle that survived the close would have
  // shown a banner again.
  f.step(7 * 60);
  EXPECT_EQ(BannerWorld::shown_index(s.cycling_banners), -1);
  f.world.set_time_scale(1);
}

TEST(CustomAdStatic, ChangesGameEveryFiveGameSecondsAndStandsStillWhilePaused) {
  BannerWorld f;
  engine::GameObject& icon = f.object("icon");
  icon.add_component<engine::Image>();
  engine::GameObject& card = f.object("card");
  // Inactive until the lists are filled, so the card has games to choose from when it starts.
  card.set_active(false);
  auto& ad = card.add_component<game::custom_ad_static>();
  ad.icon = icon.ref();
  // The three lists run in parallel: the same index gives one game's picture, name and package.
  ad.game_images = {"a.png", "b.png", "c.png", "d.png"};
  ad.game_names = {"A", "B", "C", "D"};
  ad.games_links = {"com.a", "com.b", "com.c", "com.d"};
  card.set_active(true);
  f.step();
  auto picks = [&] { return icon.get_component<engine::Image>()->sprite + "|" + ad.pkg_id; };
  // An empty id would make the substr(4, 1) below throw, so the test stops here instead.
  ASSERT_FALSE(ad.pkg_id.empty());
  // For "b.png" and "com.b" both letters are b; a mismatch would mean that picture and link came
  // from different games.
  EXPECT_EQ(picks().substr(0, 1), ad.pkg_id.substr(4, 1));  // picture and package of one game
  f.world.set_time_scale(0);
  const std::string frozen = picks();
  // Thirty seconds would bring about six changes if the card ran on real time as the cycling
  // banners do.
  f.step(30 * 60);
  EXPECT_EQ(picks(), frozen);
  f.world.set_time_scale(1);
  // Over 20 changes among four games at least one differs from the game before it.
  int changes = 0;
  for (int i = 0; i < 20; ++i) {
    const std::string before = picks();
    // One frame over 5 s, so each round takes in a change. The 20 spare frames add up to only a
    // third of a second, too little for an extra one.
    f.step(5 * 60 + 1);
    changes += picks() != before;
  }
  // A single round may pick the same game again, so only the total is checked.
  EXPECT_GT(changes, 0);
}

}  // namespace
