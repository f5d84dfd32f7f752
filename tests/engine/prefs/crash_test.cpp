// A writer process killed at random moments must leave a sound profile holding exactly the writes it
// had committed: the state after some prefix of its write sequence, never a torn or reordered one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "tests/engine/prefs/crash_plan.h"
#include "tests/engine/prefs/prefs_test_util.h"

extern char** environ;

namespace {

using namespace prefs_test;

std::string integrity_check(const fs::path& p) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
      result.clear();
      while (sqlite3_step(s) == SQLITE_ROW)
        result += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    } else {
      result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

bool files_named_corrupt_absent(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find("corrupt") != std::string::npos) return false;
  return true;
}

struct Child {
  pid_t pid = -1;
  int ready_fd = -1;  // read end of the child's stdout
};

Child spawn_writer(const fs::path& profile, int generation) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::string exe = PREFS_CRASH_WRITER, file = profile.string(), gen = std::to_string(generation);
  char* argv[] = {exe.data(), file.data(), gen.data(), nullptr};
  Child c;
  if (posix_spawn(&c.pid, exe.c_str(), &actions, nullptr, argv, environ) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  c.ready_fd = fds[0];
  return c;
}

TEST(PrefStoreCrash, KilledWriterLeavesExactlyItsCommittedWrites) {
  TempDir dir;
  const fs::path profile = dir / "profile.sqlite";
  const auto keys = crash_plan::all_keys();
  std::map<std::string, Observed> model;  // what the profile must hold before each round
  for (const auto& k : keys) model[k] = std::monostate{};

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  long committed_writes = 0;

  for (int generation = 1; generation <= 30; ++generation) {
    SCOPED_TRACE("generation " + std::to_string(generation));
    Child child = spawn_writer(profile, generation);
    ASSERT_GT(child.pid, 0);
    // Every other round waits until the store is open, so most kills land among the writes; the
    // others may land while the file is being created, recovered or checked.
    if (generation % 2 == 0) {
      char byte = 0;
      ASSERT_EQ(::read(child.ready_fd, &byte, 1), 1) << "the writer died before opening the profile";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 8000)(rng)));
    kill(child.pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    close(child.ready_fd);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer exited with status " << status;

    if (!fs::exists(profile)) {
      for (const auto& k : keys) ASSERT_EQ(model[k], Observed{}) << k;
      continue;
    }
    ASSERT_EQ(integrity_check(profile), "ok");

    // A kill before the table was committed leaves an empty file, or one already switched to WAL
    // without the table; the store says it starts afresh, which loses nothing: no write was committed.
    const bool empty_before = fs::file_size(profile) == 0;
    engine::Log log;
    engine::LogCapture capture(log);
    auto store = engine::SqlitePrefStore::open(profile, log);
    ASSERT_NE(store, nullptr);
    if (!capture.lines().empty()) {
      const std::string why = empty_before ? " was an empty file" : " held no prefs table";
      EXPECT_EQ(capture.lines(), std::vector<std::string>{"profile store: " + profile.string() + why +
                                                          "; started a fresh profile in it"});
      for (const auto& k : keys) EXPECT_EQ(model[k], Observed{}) << k;
    }
    std::map<std::string, Observed> actual;
    for (const auto& k : keys) actual[k] = observe(*store, k);
    store.reset();
    ASSERT_TRUE(files_named_corrupt_absent(dir.path()));

    // Replay this generation's writes onto the model until it matches what was read. Every write
    // stores a value never seen before, so at most one prefix can match.
    int mismatches = 0;
    for (const auto& k : keys) mismatches += model[k] != actual[k];
    int32_t last_step = -1;  // the last step whose marker was committed
    if (const auto* t = std::get_if<int32_t>(&actual["step"]); t && *t / crash_plan::kMaxSteps == generation)
      last_step = *t % crash_plan::kMaxSteps;
    long prefix = 0;
    for (int32_t step = 0; mismatches > 0 && step <= last_step + 1; ++step) {
      for (const auto& w : crash_plan::step_writes(generation, step)) {
        if (mismatches == 0) break;
        Observed& m = model[w.key];
        mismatches -= m != actual[w.key];
        m = to_observed(w.value);
        mismatches += m != actual[w.key];
        ++prefix;
      }
    }
    if (mismatches != 0) {
      for (const auto& k : keys)
        if (model[k] != actual[k])
          ADD_FAILURE() << k << ": read " << describe(actual[k]) << ", expected " << describe(model[k]);
      FAIL() << "the profile matches no prefix of the writes (last committed step " << last_step << ")";
    }
    committed_writes += prefix;
  }
  // Guards against a run whose kills all came too early to test anything.
  EXPECT_GT(committed_writes, 0);
}

}  // namespace
