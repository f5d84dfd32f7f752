// The ads config: the shipped file is sound; malformed addresses are refused, one line each, naming the
// file and the entry; components take their addresses from it unless set before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/scene_loader.h"
#include "game/ads/ads_config.h"
#include "game/ads/remote_more_games_global.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

namespace fs = std::filesystem;

struct ConfigDir {
  fs::path dir = fs::temp_directory_path() / ("sky_ads_config_" + std::to_string(getpid()));
  explicit ConfigDir(const std::string& text) {
    fs::create_directories(dir / "config");
    std::ofstream(dir / "config" / "ads.json") << text;
  }
  ~ConfigDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

std::string with(const std::string& promo, const std::string& classic, const std::string& geo) {
  return "{\"promotion_server\": " + promo + ", \"classic_promotion_server\": " + classic +
         ", \"geolocation_service\": " + geo + "}";
}

TEST(AdsConfig, TheShippedFileIsSound) {
  EXPECT_EQ(game::check_ads_endpoints(SKY_TEST_DATA_DIR), std::vector<std::string>{});
  const game::ads_endpoints e = game::load_ads_endpoints(SKY_TEST_DATA_DIR);
  EXPECT_TRUE(e.promotion_server.starts_with("https://"));
}

TEST(AdsConfig, WellFormedAddressesAreRead) {
  ConfigDir d(with("\"https://promo.example.com/more\"", "\"https://promo.example.com/old\"",
                   "\"http://geo.example.com/json/\""));
  const game::ads_endpoints e = game::load_ads_endpoints(d.dir);
  EXPECT_EQ(e.promotion_server, "https://promo.example.com/more");
  EXPECT_EQ(e.classic_promotion_server, "https://promo.example.com/old");
  EXPECT_EQ(e.geolocation_service, "http://geo.example.com/json/");
}

TEST(AdsConfig, MalformedValuesAreRefusedNamingFileAndEntry) {
  const std::string ok = "\"https://p.example.com/a\"";
  struct Case {
    std::string text;
    std::string problem;
  } cases[] = {
      {"[1, 2]", "config/ads.json: needs an object of addresses"},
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
           ", \"geolocation_service\": \"\", \"promo_server\": " + ok + "}",
       "config/ads.json: \"promo_server\" is not an address this game uses"},
  };
  for (const Case& c : cases) {
    ConfigDir d(c.text);
    const std::vector<std::string> problems = game::check_ads_endpoints(d.dir);
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_TRUE(problems[0].starts_with(c.problem)) << problems[0];
    EXPECT_THROW(game::load_ads_endpoints(d.dir), engine::DataError);
  }
}

TEST(AdsConfig, FetchersTakeTheServerFromTheConfigUnlessSetBefore) {
  sky_test::WorldFixture f(game::register_game_types);
  engine::GameObject& plain = f.object("plain");
  auto& from_config = f.world.add_component<game::remote_more_games_global>(plain);
  EXPECT_EQ(from_config.server_base, game::load_ads_endpoints(SKY_TEST_DATA_DIR).promotion_server);
  engine::GameObject& set = f.object("set");
  set.set_active(false);
  auto& chosen = f.world.add_component<game::remote_more_games_global>(set);
  chosen.server_base = "https://other.example.com/x";
  set.set_active(true);
  EXPECT_EQ(chosen.server_base, "https://other.example.com/x");
}

}  // namespace
