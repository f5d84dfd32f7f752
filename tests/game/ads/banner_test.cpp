// Banners: the ad object's routing to the network wrappers or the in-house banners (release flag,
// country gate), the random and the cycling in-house banners, and the promotion cards' pace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/widgets/graphics.h"
#include "game/ads/banner_manager.h"
#include "game/ads/custom_ad_static.h"
#include "game/ads/custom_banner.h"
#include "game/common/names.h"
#include "game/common/shared_statics.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

std::vector<std::string> calls;  // what the stand-in network wrappers were asked, in order

struct NimboStub : engine::Component {
  void show_banner_nimbo() { calls.push_back("nimbo show"); }
  void hide_banner_nimbo() { calls.push_back("nimbo hide"); }
  static void describe(engine::TypeInfo<NimboStub>& t) {
    t.operation("show_banner_nimbo", &NimboStub::show_banner_nimbo)
        .operation("hide_banner_nimbo", &NimboStub::hide_banner_nimbo);
  }
};
struct FbStub : engine::Component {
  void show_fb_banner() { calls.push_back("fb show"); }
  void hide_fb_banner() { calls.push_back("fb hide"); }
  static void describe(engine::TypeInfo<FbStub>& t) {
    t.operation("show_fb_banner", &FbStub::show_fb_banner)
        .operation("hide_fb_banner", &FbStub::hide_fb_banner);
  }
};

void register_types(engine::Registry& r) {
  game::register_game_types(r);
  r.add<NimboStub>("NimboBanner");
  r.add<FbStub>("Fb_Banner");
}

struct BannerWorld : sky_test::WorldFixture {
  BannerWorld() : sky_test::WorldFixture(register_types) {
    calls.clear();
    game::read_date_statics::dev_release = true;
  }

  std::vector<engine::GameObject*> make_banners(const std::string& prefix, int n) {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(&object(prefix + std::to_string(i)));
      out.back()->set_active(false);
    }
    return out;
  }
  static std::vector<engine::ObjectRef> refs(const std::vector<engine::GameObject*>& objs) {
    std::vector<engine::ObjectRef> out;
    for (auto* o : objs) out.push_back(o->ref());
    return out;
  }
  static int shown_index(const std::vector<engine::GameObject*>& objs) {
    int index = -1, count = 0;
    for (size_t i = 0; i < objs.size(); ++i)
      if (objs[i]->active_self()) index = int(i), ++count;
    return count == 1 ? index : (count == 0 ? -1 : -2);
  }
};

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
    ads.add_component<NimboStub>();
    ads.add_component<FbStub>();
    ads.add_component<game::Banner_Manager>();
    f.object("random").add_component<game::custom_banner>().banners = BannerWorld::refs(random_banners);
    f.object("cycling").add_component<game::custom_banner_timer>().banners =
        BannerWorld::refs(cycling_banners);
    f.step();
  }
};

TEST(BannerManager, RoutesEachKeyAndHonoursTheGates) {
  struct Case {
    const char* name;
    bool released;
    std::string country;
    bool ignore_country;
    const char* key;  // nullptr: "hide_banner"
    std::vector<std::string> calls;
    bool in_house_shown;
  } cases[] = {
      {"nimbo", true, "Norway", false, "nimbo", {"nimbo show"}, false},
      {"fb", true, "Norway", false, "fb", {"fb show"}, false},
      {"applovin shows and hides nothing", true, "Norway", false, "applovin", {}, false},
      {"other key: in-house", true, "Norway", false, "house", {}, true},
      {"not released yet", false, "Norway", false, "house", {}, false},
      {"kept country", true, "Pakistan", false, "fb", {}, false},
      {"kept country, lifted", true, "Pakistan", true, "fb", {"fb show"}, false},
      {"hide", true, "Norway", false, nullptr, {"nimbo hide", "fb hide"}, false},
      {"hide in the kept country only closes in-house", true, "Pakistan", false, nullptr, {}, false},
  };
  for (const Case& c : cases) {
    BannerWorld f;
    f.prefs.set_string(game::names::key::which_country, c.country);
    game::main_menu_1_statics::ignore_country = c.ignore_country;
    Scene s(f);
    game::read_date_statics::dev_release = true;
    s.ads.send_message(game::names::msg::show_banner, std::string("house"));
    ASSERT_EQ(BannerWorld::shown_index(s.random_banners) >= 0, c.country != "Pakistan" || c.ignore_country)
        << c.name;
    calls.clear();
    game::read_date_statics::dev_release = c.released;
    if (c.key) {
      // A fresh screen: the in-house banner closed before the request.
      s.ads.send_message(game::names::msg::hide_banner);
      calls.clear();
      s.ads.send_message(game::names::msg::show_banner, std::string(c.key));
    } else {
      s.ads.send_message(game::names::msg::hide_banner);
    }
    EXPECT_EQ(calls, c.calls) << c.name;
    EXPECT_EQ(BannerWorld::shown_index(s.random_banners) >= 0, c.in_house_shown) << c.name;
    game::main_menu_1_statics::ignore_country = false;
  }
}

TEST(CustomBanner, HiddenAfterEnablingUntilAskedAndWhileAdsAreNotReleased) {
  BannerWorld f;
  Scene s(f);
  EXPECT_EQ(f.world.find_with_tag(game::names::tag::custom_banner)->name(), "random");
  EXPECT_EQ(BannerWorld::shown_index(s.random_banners), -1);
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
  f.step(int(2.9 * 60));
  EXPECT_EQ(BannerWorld::shown_index(s.cycling_banners), -1);
  f.step(12);
  EXPECT_EQ(BannerWorld::shown_index(s.cycling_banners), 0);
  f.step(3 * 60);
  EXPECT_EQ(BannerWorld::shown_index(s.cycling_banners), 1);
  EXPECT_EQ(timer.counter, 2);

  cycling.send_message(game::names::msg::on_btn_banner);  // a second cycle beside the first
  const int before = timer.counter;
  f.step(3 * 60 + 2);
  EXPECT_EQ(timer.counter - before, 2);
  EXPECT_EQ(BannerWorld::shown_index(s.cycling_banners), 3);

  cycling.send_message(game::names::msg::close_btn_banner);
  EXPECT_EQ(BannerWorld::shown_index(s.cycling_banners), -1);
  f.step(7 * 60);
  EXPECT_EQ(BannerWorld::shown_index(s.cycling_banners), -1);
  f.world.set_time_scale(1);
}

TEST(CustomAdStatic, ChangesGameEveryFiveGameSecondsAndStandsStillWhilePaused) {
  BannerWorld f;
  engine::GameObject& icon = f.object("icon");
  icon.add_component<engine::Image>();
  engine::GameObject& card = f.object("card");
  card.set_active(false);
  auto& ad = card.add_component<game::custom_ad_static>();
  ad.icon = icon.ref();
  ad.game_images = {"a.png", "b.png", "c.png", "d.png"};
  ad.game_names = {"A", "B", "C", "D"};
  ad.games_links = {"com.a", "com.b", "com.c", "com.d"};
  card.set_active(true);
  f.step();
  auto picks = [&] { return icon.get_component<engine::Image>()->sprite + "|" + ad.pkg_id; };
  ASSERT_FALSE(ad.pkg_id.empty());
  EXPECT_EQ(picks().substr(0, 1), ad.pkg_id.substr(4, 1));  // picture and package of one game
  f.world.set_time_scale(0);
  const std::string frozen = picks();
  f.step(30 * 60);
  EXPECT_EQ(picks(), frozen);
  f.world.set_time_scale(1);
  // Over 20 changes among four games at least one differs from the game before it.
  int changes = 0;
  for (int i = 0; i < 20; ++i) {
    const std::string before = picks();
    f.step(5 * 60 + 1);
    changes += picks() != before;
  }
  EXPECT_GT(changes, 0);
}

}  // namespace
