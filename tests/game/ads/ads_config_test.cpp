// The ads config: the shipped file is sound; malformed addresses and network settings are refused, one
// line each, naming the file and the entry; components and the simulated networks take their settings
// from it unless set before, and a refused network setting keeps its default.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/scene_loader.h"
#include "game/ads/ad_networks.h"
#include "game/ads/ads_config.h"
#include "game/ads/remote_more_games_global.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

namespace fs = std::filesystem;

// A temporary data directory holding only config/ads.json. The process id keeps parallel test
// processes apart, but within one process the path is the same each time, so two of these must not
// be alive at once: the second would overwrite the first's file, and the first destructor would
// delete it.
struct ConfigDir {
  fs::path dir = fs::temp_directory_path() / ("sky_ads_config_" + std::to_string(getpid()));
  explicit ConfigDir(const std::string& text) {
    fs::create_directories(dir / "config");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before any reader opens the file.
    std::ofstream(dir / "config" / "ads.json") << text;
  }
  ~ConfigDir() {
    // The error_code form of remove_all reports failure without throwing, as an exception leaving
    // a destructor would end the test program.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Fills differ between the networks, so a value read into the wrong one shows. Networks B and C
// sit on the limits: 0 and 60 for the load and close times, 120 and 1 for the video.
const char* sound_networks =
    "\"simulated_networks\": {"
    "\"network_a\": {\"fill\": 0.25, \"load_seconds\": 2.5, \"close_after_seconds\": 4.5, \"video_seconds\": "
    "7.5},"
    "\"network_b\": {\"fill\": 0.5, \"load_seconds\": 0, \"close_after_seconds\": 0, \"video_seconds\": 120},"
    "\"network_c\": {\"fill\": 1, \"load_seconds\": 60, \"close_after_seconds\": 60, \"video_seconds\": 1}}";

// The arguments are raw JSON, not plain text: a string brings its own quotes, and a bare 42
// becomes a number, which lets a case put a wrong type in an entry.
std::string with(const std::string& promo, const std::string& classic, const std::string& geo) {
  return "{\"promotion_server\": " + promo + ", \"classic_promotion_server\": " + classic +
         ", \"geolocation_service\": " + geo + ", " + sound_networks + "}";
}

TEST(AdsConfig, TheShippedFileIsSound) {
  // check_ads_config returns one line per problem, so an empty list means the file passed every
  // check.
  EXPECT_EQ(game::check_ads_config(SKY_TEST_DATA_DIR), std::vector<std::string>{});
  const game::ads_endpoints e = game::load_ads_endpoints(SKY_TEST_DATA_DIR);
  EXPECT_TRUE(e.promotion_server.starts_with("https://"));
}

// The addresses come back exactly as written, including the geolocation service's plain http and
// trailing slash, which the promotion servers may not have.
TEST(AdsConfig, WellFormedAddressesAreRead) {
  ConfigDir d(with("\"https://promo.example.com/more\"", "\"https://promo.example.com/old\"",
                   "\"http://geo.example.com/json/\""));
  const game::ads_endpoints e = game::load_ads_endpoints(d.dir);
  EXPECT_EQ(e.promotion_server, "https://promo.example.com/more");
  EXPECT_EQ(e.classic_promotion_server, "https://promo.example.com/old");
  EXPECT_EQ(e.geolocation_service, "http://geo.example.com/json/");
}

// Each text has a single fault, so exactly one problem must come back. A case that broke two rules
// would fail on the count, even with the right first line.
TEST(AdsConfig, MalformedValuesAreRefusedNamingFileAndEntry) {
  const std::string ok = "\"https://p.example.com/a\"";
  struct Case {
    std::string text;
    std::string problem;
  } cases[] = {
      {"[1, 2]", "config/ads.json: needs an object of settings"},
      {"{\"promotion_server\": ", "config/ads.json: "},  // the parser's own words follow
      {with("42", ok, "\"\""), "config/ads.json: promotion_server: needs a string"},
      {with("\"http://p.example.com/a\"", ok, "\"\""),
       "config/ads.json: promotion_server: needs an https address"},
      {with("\"javascript:alert(1)\"", ok, "\"\""),
       "config/ads.json: promotion_server: needs an https address"},
      {with(ok, "\"https://p.example.com/a?x=1\"", "\"\""),
       "config/ads.json: classic_promotion_server: needs an address without a query or fragment"},
      {with(ok, "\"https://p.example.com/a/\"", "\"\""),
       "config/ads.json: classic_promotion_server: needs an address without a trailing '/'"},
      {with(ok, "\"https://p.exa mple.com/a\"", "\"\""), "config/ads.json: classic_promotion_server: "},
      {with(ok, ok, "\"file:///etc/passwd\""),
       "config/ads.json: geolocation_service: needs an http or https address"},
      {with(ok, ok, "\"https://geo.example.com/csv/\""),
       "config/ads.json: geolocation_service: needs the service's \"/json/\" endpoint"},
      {"{\"promotion_server\": " + ok + ", \"classic_promotion_server\": " + ok +
           ", \"geolocation_service\": \"\", \"promo_server\": " + ok + ", " + sound_networks + "}",
       "config/ads.json: \"promo_server\" is not an entry this game uses"},
  };
  for (const Case& c : cases) {
    ConfigDir d(c.text);
    const std::vector<std::string> problems = game::check_ads_config(d.dir);
    ASSERT_EQ(problems.size(), 1u) << c.text;
    // Only the start is compared, because in some cases the JSON or address parser adds its own
    // words after the prefix.
    EXPECT_TRUE(problems[0].starts_with(c.problem)) << problems[0];
    // The checker collects problems while the loader refuses the file outright; both must reject
    // the same text, even for a mere unknown entry.
    EXPECT_THROW(game::load_ads_endpoints(d.dir), engine::DataError);
  }
}

TEST(AdsConfig, FetchersTakeTheServerFromTheConfigUnlessSetBefore) {
  sky_test::WorldFixture f(game::register_game_types);
  engine::GameObject& plain = f.object("plain");
  // The object is already active, so the component takes its server from the config as it is
  // added.
  auto& from_config = f.world.add_component<game::remote_more_games_global>(plain);
  EXPECT_EQ(from_config.server_base, game::load_ads_endpoints(SKY_TEST_DATA_DIR).promotion_server);
  engine::GameObject& set = f.object("set");
  // While the object is inactive the component can be given its own server first. Activation then
  // finds the field filled and leaves it alone.
  set.set_active(false);
  auto& chosen = f.world.add_component<game::remote_more_games_global>(set);
  chosen.server_base = "https://other.example.com/x";
  set.set_active(true);
  EXPECT_EQ(chosen.server_base, "https://other.example.com/x");
}

// A sound file whose networks section `edit` spoils.
std::string networks_edited(const std::function<void(nlohmann::json&)>& edit) {
  // Starts from a file that passes, so the edit is the only source of problems.
  nlohmann::json doc =
      nlohmann::json::parse(with("\"https://p.example.com/a\"", "\"https://p.example.com/b\"", "\"\""));
  // The edit gets a reference into the document, so it can change one value, erase a key or
  // replace the whole section, for example with an array.
  edit(doc["simulated_networks"]);
  return doc.dump();
}

TEST(AdsConfig, NetworkSettingsAreRead) {
  ConfigDir d(networks_edited([](nlohmann::json&) {}));
  std::vector<std::string> problems;
  const game::ad_simulation s = game::read_ad_simulation(d.dir, problems);
  EXPECT_EQ(problems, std::vector<std::string>{});
  // Exact comparison works because 0.25, 2.5, 4.5 and 7.5 have exact binary forms, so neither the
  // JSON text nor the narrowing to float rounds them.
  EXPECT_EQ(s[0].fill, 0.25f);
  EXPECT_EQ(s[0].load_seconds, 2.5f);
  EXPECT_EQ(s[0].close_after_seconds, 4.5f);
  EXPECT_EQ(s[0].video_seconds, 7.5f);
  // The bounds themselves are sound values.
  EXPECT_EQ(s[1].load_seconds, 0.f);
  EXPECT_EQ(s[1].video_seconds, 120.f);
  EXPECT_EQ(s[2].fill, 1.f);
  EXPECT_EQ(s[2].load_seconds, 60.f);
  EXPECT_EQ(s[2].video_seconds, 1.f);
}

// A refused setting must cost only itself: it falls back to its default while its neighbours keep
// the file's values. Out of range, wrong type, null and missing are all treated alike.
TEST(AdsConfig, MalformedNetworkSettingsAreRefusedAndKeepTheirDefaults) {
  using S = engine::SimulatedNetworkSettings;
  const std::string at = "config/ads.json: simulated_networks.";
  struct Case {
    std::function<void(nlohmann::json&)> edit;
    std::string problem;
    // With an unknown key nothing falls back, since no known setting was touched; that is why
    // those cases leave -1 here.
    int network = -1;             // whose setting falls back to its default, -1 none, 3 every network's
    float S::*setting = nullptr;  // which one (nullptr: all of the network's)
  } cases[] = {
      {[](auto& n) { n["network_a"]["fill"] = 1.5; }, at + "network_a.fill: needs a number from 0 to 1", 0,
       &S::fill},
      {[](auto& n) { n["network_a"]["fill"] = -0.1; }, at + "network_a.fill: needs a number from 0 to 1", 0,
       &S::fill},
      {[](auto& n) { n["network_b"]["fill"] = "0.5"; }, at + "network_b.fill: needs a number from 0 to 1", 1,
       &S::fill},
      {[](auto& n) { n["network_b"]["fill"] = true; }, at + "network_b.fill: needs a number from 0 to 1", 1,
       &S::fill},
      {[](auto& n) { n["network_b"]["load_seconds"] = -1; },
       at + "network_b.load_seconds: needs a number of seconds from 0 to 60", 1, &S::load_seconds},
      {[](auto& n) { n["network_c"]["load_seconds"] = 1e300; },
       at + "network_c.load_seconds: needs a number of seconds from 0 to 60", 2, &S::load_seconds},
      {[](auto& n) { n["network_c"].erase("close_after_seconds"); },
       at + "network_c.close_after_seconds: needs a number of seconds from 0 to 60", 2,
       &S::close_after_seconds},
      {[](auto& n) { n["network_a"]["video_seconds"] = 0; },
       at + "network_a.video_seconds: needs a number of seconds from 1 to 120", 0, &S::video_seconds},
      {[](auto& n) { n["network_a"]["video_seconds"] = nullptr; },
       at + "network_a.video_seconds: needs a number of seconds from 1 to 120", 0, &S::video_seconds},
      {[](auto& n) { n["network_b"] = 3; }, at + "network_b: needs an object of settings", 1},
      {[](auto& n) { n.erase("network_c"); }, at + "network_c: needs an object of settings", 2},
      {[](auto& n) { n["network_a"]["fil"] = 1; }, at + "network_a: \"fil\" is not a setting this game uses"},
      {[](auto& n) { n["network_d"] = n["network_a"]; },
       "config/ads.json: simulated_networks: \"network_d\" is not a network this game uses"},
      {[](auto& n) { n = nlohmann::json::array(); },
       "config/ads.json: simulated_networks: needs an object of networks", 3},
  };
  const game::ad_simulation defaults = game::default_ad_simulation();
  // The unspoiled values are read inside a lambda so that its ConfigDir is gone before the loop
  // creates its own at the same path.
  const game::ad_simulation sound = [] {
    ConfigDir d(networks_edited([](nlohmann::json&) {}));
    std::vector<std::string> problems;
    return game::read_ad_simulation(d.dir, problems);
  }();
  for (const Case& c : cases) {
    ConfigDir d(networks_edited(c.edit));
    // The checker and the reader must report the same single line, so a problem found before the
    // game runs reads the same as one met when the settings are loaded.
    EXPECT_EQ(game::check_ads_config(d.dir), std::vector<std::string>{c.problem});
    std::vector<std::string> problems;
    const game::ad_simulation s = game::read_ad_simulation(d.dir, problems);
    EXPECT_EQ(problems, std::vector<std::string>{c.problem});
    EXPECT_NO_THROW(game::load_ads_endpoints(d.dir)) << c.problem;  // the addresses stand on their own
    // Goes through all twelve settings, not just the spoiled one, so a fallback that spreads too
    // far is caught as well.
    for (int n = 0; n < 3; ++n)
      for (float S::*m : {&S::fill, &S::load_seconds, &S::close_after_seconds, &S::video_seconds}) {
        // With network 0 and fill, only s[0].fill is expected at its default and the other eleven
        // as in the file. A null setting widens this to the network's four, and network 3 to all
        // twelve.
        const bool refused = (n == c.network || c.network == 3) && (c.setting == nullptr || c.setting == m);
        EXPECT_EQ(s[size_t(n)].*m, (refused ? defaults : sound)[size_t(n)].*m)
            << c.problem << " network " << n;
      }
  }
}

TEST(AdsConfig, AnUnreadableFileLeavesTheNetworksTheirDefaults) {
  // The text breaks off after the key, so parsing fails before any setting can be read.
  ConfigDir d("{\"simulated_networks\": ");
  std::vector<std::string> problems;
  const game::ad_simulation s = game::read_ad_simulation(d.dir, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].starts_with("config/ads.json: ")) << problems[0];
  // The reader still returns a usable simulation instead of throwing, unlike load_ads_endpoints.
  EXPECT_EQ(s[0].fill, game::default_ad_simulation()[0].fill);
}

// The ad object's networks run with the config's settings, and --ads-fill's override replaces every fill.
TEST(AdsConfig, TheSimulatedNetworksTakeTheirSettingsFromTheConfig) {
  // 500 lies above the limit of 120, so network B's video length is refused while the rest of the
  // file stays in force.
  ConfigDir d(networks_edited([](nlohmann::json& n) { n["network_b"]["video_seconds"] = 500; }));
  // A negative override means none, so the config's fills apply; 0 is a real override and turns
  // every fill to 0.
  for (const float fill_override : {-1.f, 0.f}) {
    sky_test::WorldFixture f(game::register_game_types, d.dir);
    // Set before the component is added, since the networks take their settings when they are
    // built.
    game::ad_networks::fill_override = fill_override;
    auto& networks = f.world.add_component<game::ad_networks>(f.object("ads"));
    const engine::SimulatedNetworkSettings& a = networks.simulator('a').settings();
    EXPECT_EQ(a.name, "network A");
    // Only the fill follows the override; the three times checked next come from the file in both
    // rounds.
    EXPECT_EQ(a.fill, fill_override < 0 ? 0.25f : 0.f);
    EXPECT_EQ(a.load_seconds, 2.5f);
    EXPECT_EQ(a.close_after_seconds, 4.5f);
    EXPECT_EQ(a.video_seconds, 7.5f);
    // The refused 500 gives way to the built-in default, and the world's log names the entry.
    EXPECT_EQ(networks.simulator('b').settings().video_seconds,
              game::default_ad_simulation()[1].video_seconds);
    EXPECT_TRUE(
        f.logged("config/ads.json: simulated_networks.network_b.video_seconds: needs a number of "
                 "seconds from 1 to 120"));
    EXPECT_EQ(networks.simulator('c').settings().fill, fill_override < 0 ? 1.f : 0.f);
    EXPECT_EQ(networks.simulator('c').settings().load_seconds, 60.f);
    // With no fill a load finds nothing; with the config's full fill it finds its ad.
    networks.simulator('c').load(engine::AdFormat::interstitial, "p", {});
    // One second past network C's load time of 60 s, so the load has finished whichever way it
    // went.
    networks.simulator('c').advance(61);
    EXPECT_EQ(networks.simulator('c').is_ready("p"), fill_override < 0);
  }
}

}  // namespace
