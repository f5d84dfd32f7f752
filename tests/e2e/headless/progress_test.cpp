// A new player's progress through the whole program: the bot wins level 1 on a fresh profile, the run
// reports the coins it earned and the level it unlocked, the profile keeps both, and level 2 is then
// played and won from the same profile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "tests/e2e/headless/program_run.h"

namespace {

namespace fs = std::filesystem;

struct Profile {
  int coins = 0, unlocked = 0;
};

Profile read_profile(const fs::path& path) {
  engine::Log log;
  auto prefs = engine::open_pref_store(path, log);
  if (!prefs) return {};
  return {prefs->get_int("total_coins"), prefs->get_int("levels_unlocked")};
}

nlohmann::json play(int level, const fs::path& profile) {
  const e2e::ProgramRun r = e2e::run("--headless --scene assult_scene --level " + std::to_string(level) +
                                     " --autoplay --seconds 300 --seed 1 --profile " + profile.string());
  EXPECT_EQ(r.code, 0) << r.out;
  return nlohmann::json::parse(r.out, nullptr, false);
}

TEST(NewPlayerProgress, WinningLevelOnePaysAndUnlocksLevelTwoWhichIsThenWon) {
  const fs::path dir = fs::temp_directory_path() / ("sky_progress_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path profile = dir / "profile.sqlite";

  const nlohmann::json first = play(1, profile);
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["result"], "win");
  const int earned = first["coins"].get<int>();
  EXPECT_GT(earned, 0);
  EXPECT_EQ(first["levels_unlocked"], 2);
  const Profile after_first = read_profile(profile);
  EXPECT_EQ(after_first.coins, earned) << "a fresh profile holds just what the run earned";
  EXPECT_EQ(after_first.unlocked, 2);

  const nlohmann::json second = play(2, profile);
  ASSERT_TRUE(second.is_object());
  EXPECT_EQ(second["level"], 2);
  EXPECT_EQ(second["result"], "win");
  EXPECT_GT(second["coins"].get<int>(), 0);
  EXPECT_EQ(second["levels_unlocked"], 3);
  const Profile after_second = read_profile(profile);
  EXPECT_EQ(after_second.coins, earned + second["coins"].get<int>());
  EXPECT_EQ(after_second.unlocked, 3);
  fs::remove_all(dir);
}

}  // namespace
