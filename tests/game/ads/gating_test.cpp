// Release-date and country gating: the date checkers' rule and its one-way release, the country lookup
// through a loopback server (and without any network), and the hiding of ad-related objects.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/game_object.h"
#include "game/ads/can_enable.h"
#include "game/ads/geo_data.h"
#include "game/ads/read_date.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/common/shared_statics.h"
#include "game/register_game_types.h"
#include "tests/engine/net/local_http_server.h"
#include "tests/support/world_fixture.h"

namespace {

using game::names::key::dev_rel;
using game::names::key::which_country;

struct GateWorld : sky_test::WorldFixture {
  GateWorld() : sky_test::WorldFixture(game::register_game_types) {}

  // A checker that has read `today`, then compares it (as awake would after reading the clock).
  game::read_date& checker_on(engine::UtcDate today) {
    prefs.set_int(dev_rel, 0);
    engine::GameObject& o = object("date_checker");
    o.set_active(false);
    auto& c = world.add_component<game::read_date>(o);
    c.date = today.day;
    c.month = today.month;
    c.year = today.year;
    return c;
  }

  // A country lookup against `url`, allowed to reach the loopback network although the test is headless.
  game::GeoData& lookup(const std::string& url, float timeout_seconds = 5) {
    engine::GameObject& o = object("geo");
    o.set_active(false);
    auto& geo = world.add_component<game::GeoData>(o);
    geo.service_url = url;
    geo.timeout_seconds = timeout_seconds;
    geo.network_when_headless = true;
    o.set_active(true);
    return geo;
  }

  // Frames, with a little real time between them as a running game has, until `done` holds.
  template <class Done>
  bool frames_until(Done done, double* longest_frame_ms = nullptr) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!done() && std::chrono::steady_clock::now() < give_up) {
      const auto t0 = std::chrono::steady_clock::now();
      step();
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (longest_frame_ms && ms > *longest_frame_ms) *longest_frame_ms = ms;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
};

TEST(ReleaseDate, TheDayItselfAndTheThreeComparisons) {
  struct Case {
    engine::UtcDate today;
    bool released;
  } cases[] = {
      {{2016, 5, 27}, false}, {{2016, 5, 28}, true}, {{2017, 1, 1}, true},  {{2015, 12, 31}, false},
      {{2016, 4, 30}, false}, {{2016, 6, 1}, true},  {{2016, 5, 29}, true},
  };
  for (const Case& c : cases) {
    GateWorld w;
    game::read_date& checker = w.checker_on(c.today);
    checker.compare_to_release();
    EXPECT_EQ(game::read_date::dev_release, c.released)
        << c.today.year << "-" << c.today.month << "-" << c.today.day;
    EXPECT_EQ(w.prefs.get_int(dev_rel), c.released ? 1 : 0);
  }
}

TEST(ReleaseDate, PastTheDayInAHeldBackCountryStaysUnreleasedUnlessCountryIsIgnored) {
  for (const bool ignore : {false, true}) {
    GateWorld w;
    w.prefs.set_string(which_country, "Pakistan");
    game::main_menu_1_statics::ignore_country = ignore;
    game::read_date& checker = w.checker_on({2020, 1, 1});
    checker.compare_to_release();
    EXPECT_EQ(game::read_date::dev_release, ignore);
    EXPECT_EQ(w.prefs.get_int(dev_rel), ignore ? 1 : 0);
  }
}

TEST(ReleaseDate, AGrantedReleaseIsNeverExaminedAgain) {
  GateWorld w;
  w.prefs.set_int(dev_rel, 1);
  w.prefs.set_string(which_country, "Pakistan");
  engine::GameObject& o = w.object("date_checker");
  // The release day lies in the future, yet the remembered grant holds, for both checkers.
  auto& starter = w.world.add_component<game::read_date_starter>(o);
  EXPECT_TRUE(game::read_date_starter::dev_release);
  EXPECT_EQ(starter.year, 1970);  // the clock was not read
  auto& banners = w.world.add_component<game::read_date>(w.object("other"));
  (void)banners;
  EXPECT_TRUE(game::read_date::dev_release);
  EXPECT_TRUE(game::menu_ui::banners_released());
  EXPECT_FALSE(game::menu_ui::country_allows_ads(w.world));  // the country gate still holds ads back
}

TEST(ReleaseDate, FirstStartWritesTheMissingFlagAndReadsTodaysDate) {
  GateWorld w;
  ASSERT_FALSE(w.prefs.has_key(dev_rel));
  auto& c = w.world.add_component<game::read_date>(w.object("date_checker"));
  EXPECT_TRUE(w.prefs.has_key(dev_rel));
  EXPECT_GE(c.year, 2024);
  // Today is long past the release and no country is stored yet: released for good.
  EXPECT_TRUE(game::read_date::dev_release);
  EXPECT_EQ(w.prefs.get_int(dev_rel), 1);
}

TEST(CountryLookup, AnswersAreReadAsJson) {
  struct Case {
    const char* answer;
    const char* country;
  } cases[] = {
      {R"({"status":"success","country":"Pakistan","countryCode":"PK"})", "Pakistan"},
      {R"({"status":"success","country":"United Kingdom","countryCode":"GB"})", "United Kingdom"},
      {R"({"status":"success","country":"Fo,o:\"Bar\""})", "Fo,o:\"Bar\""},
      {R"({"status":"fail"})", ""},
      {R"({"country":42})", ""},
      {R"(["country","Pakistan"])", ""},
      {"PK,Pakistan", ""},
      {R"({"country":"Pak)", ""},
      {R"({"country":"two\nlines"})", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(game::GeoData::country_of(c.answer), c.country) << c.answer;
}

TEST(CountryLookup, HeadlessRunsAskNothingAndKeepTheStoredCountry) {
  GateWorld w;
  w.prefs.set_string(which_country, "France");
  auto& geo = w.world.add_component<game::GeoData>(w.object("geo"));
  w.step();
  EXPECT_FALSE(geo.lookup_running());
  EXPECT_EQ(w.prefs.get_string(which_country), "France");
}

TEST(CountryLookup, AnUnreachableServiceCountsAsPakistan) {
  engine::test::RefusingPort port;
  GateWorld w;
  w.prefs.set_string(which_country, "France");
  game::GeoData& geo = w.lookup("http://127.0.0.1:" + std::to_string(port.port()) + "/json/");
  ASSERT_TRUE(w.frames_until([&] { return !geo.lookup_running(); }));
  EXPECT_EQ(w.prefs.get_string(which_country), "Pakistan");
}

TEST(CountryLookup, LoopbackFailuresCountAsPakistanAndMalformedAnswersChangeNothing) {
  struct Case {
    const char* path;
    const char* stored;  // the stored country afterwards, starting from "France"
  } cases[] = {
      {"/hello", "France"},      // 200 with a body that is not JSON
      {"/missing", "Pakistan"},  // HTTP error
      {"/big", "Pakistan"},      // larger than the answer cap
      {"/slow", "Pakistan"},     // never answers: the time-out
  };
  engine::test::LocalHttpServer server;
  for (const Case& c : cases) {
    GateWorld w;
    w.prefs.set_string(which_country, "France");
    game::GeoData& geo = w.lookup(server.url(c.path), 0.5f);
    // Frames keep coming while the answer is awaited.
    double longest_frame_ms = 0;
    const bool done = w.frames_until([&] { return !geo.lookup_running(); }, &longest_frame_ms);
    ASSERT_TRUE(done) << c.path;
    EXPECT_EQ(w.prefs.get_string(which_country), c.stored) << c.path;
    EXPECT_LT(longest_frame_ms, 250) << c.path;  // well under the time-out: no frame waited for it
  }
}

TEST(CountryLookup, RepeatsAtSceneLoadsOnlyWhileTheCountryIsPakistan) {
  engine::test::LocalHttpServer server;
  GateWorld w;
  w.prefs.set_string(which_country, "Pakistan");
  game::GeoData& geo = w.lookup(server.url("/missing"));
  ASSERT_TRUE(w.frames_until([&] { return !geo.lookup_running(); }));
  geo.on_scene_loaded("main_menu");
  EXPECT_TRUE(geo.lookup_running());  // still "Pakistan": asked again
  ASSERT_TRUE(w.frames_until([&] { return !geo.lookup_running(); }));
  w.prefs.set_string(which_country, "Chile");
  geo.on_scene_loaded("assult_scene");
  EXPECT_FALSE(geo.lookup_running());
}

TEST(AdRelatedObjects, HiddenByTheReleaseDateAndTheCountry) {
  struct Case {
    bool released, exempt;
    const char* country;
    bool ignore_country;
    bool shown;
  } cases[] = {
      {false, false, "", false, false},      {false, true, "", false, true},
      {true, false, "", false, true},        {true, false, "Pakistan", false, false},
      {true, false, "Pakistan", true, true}, {false, true, "Pakistan", false, false},
  };
  for (const Case& c : cases) {
    GateWorld w;
    game::read_date_statics::dev_release = c.released;
    game::main_menu_1_statics::ignore_country = c.ignore_country;
    w.prefs.set_string(which_country, c.country);
    engine::GameObject& o = w.object("video_btn");
    o.set_active(false);
    w.world.add_component<game::can_enable>(o).can_show_without_date = c.exempt;
    o.set_active(true);
    w.step();
    EXPECT_EQ(o.active_self(), c.shown) << c.released << c.exempt << c.country << c.ignore_country;
    EXPECT_EQ(w.logged("getting turned off in country check video_btn"),
              std::string(c.country) == "Pakistan" && !c.ignore_country);
  }
}

}  // namespace
