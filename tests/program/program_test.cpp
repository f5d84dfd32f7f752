// The program as a player or CI script runs it: exit codes and the summary line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_pref_store.h"

namespace {

struct ProgramRun {
  int code;
  std::string out;
};

ProgramRun run(const std::string& args) {
  const std::string cmd = std::string(SKY_PROGRAM) + " " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string temp_profile() {
  return (std::filesystem::temp_directory_path() /
          ("sky_program_test_" + std::to_string(getpid()) + ".sqlite"))
      .string();
}

TEST(Program, HeadlessRunPrintsOneSummaryLine) {
  const ProgramRun r = run("--headless --frames 30 --fixed-dt 0.02 --profile " + temp_profile());
  ASSERT_EQ(r.code, 0);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["frames"], 30);
  EXPECT_NEAR(j["game_time"].get<double>(), 0.6, 1e-6);
  for (const char* key : {"scene", "level", "result", "kills", "coins"}) EXPECT_TRUE(j.contains(key)) << key;
}

TEST(Program, BadFlagPrintsUsageAndExitsTwo) {
  EXPECT_EQ(run("--no-such-flag").code, 2);
  EXPECT_EQ(run("--frames many").code, 2);
}

TEST(Program, CheckDataFailsOnBrokenDataAndPassesOnTheGame) {
  EXPECT_EQ(run(std::string("--check-data --data ") + SKY_TEST_FIXTURES + "/bad_data").code, 1);
  EXPECT_EQ(run(std::string("--check-data --data ") + SKY_TEST_DATA_DIR).code, 0);
}

// Not a data folder at all: missing, the root, a plain file. Each fails the check.
TEST(Program, CheckDataFailsWhenTheFolderIsNotADataFolder) {
  for (const std::string& data : std::vector<std::string>{"/nonexistent-sky-data", "/", SKY_PROGRAM})
    EXPECT_EQ(run("--check-data --data " + data).code, 1) << data;
}

// The unmet request exits non-zero: a log that cannot be opened, a profile that is not a file.
TEST(Program, UnusableLogOrProfileExitsTwo) {
  EXPECT_EQ(run("--headless --frames 1 --profile " + temp_profile() + " --log /nonexistent-dir/x.log").code,
            2);
  EXPECT_EQ(run("--headless --frames 1 --profile /dev/null").code, 2);
  EXPECT_EQ(run("--headless --frames 1 --profile /tmp").code, 2);
}

// --weapon plays this run with that weapon but leaves the profile's choice as it was.
TEST(Program, WeaponFlagIsNotWrittenIntoTheProfile) {
  const std::string profile = temp_profile();
  std::filesystem::remove(profile);
  ASSERT_EQ(run("--headless --frames 2 --weapon 2 --profile " + profile).code, 0);
  engine::Log log;
  auto store = engine::SqlitePrefStore::open(profile, log);
  ASSERT_NE(store, nullptr);
  EXPECT_NE(store->get_int("weapon_sel_1", -1), 2);
  store.reset();
  for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(profile + s);
}

}  // namespace
