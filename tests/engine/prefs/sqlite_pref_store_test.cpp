// The on-disk profile: persistence, durability settings, damaged files and the memory fallback.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <bit>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "tests/engine/prefs/prefs_test_util.h"

namespace {

using engine::SqlitePrefStore;
using namespace prefs_test;

// Files in `dir` whose name starts with `prefix`.
std::vector<fs::path> files_starting(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
  // Directory iteration has no fixed order, so the result is sorted. Callers lean on this: a name
  // sorts before the same name with "-wal" or "-shm" added, which puts a moved main file in front
  // of its siblings.
  std::sort(out.begin(), out.end());
  return out;
}

// Runs SQL over its own SQLite connection, so an open store sees the change as coming from another
// program. A failed ASSERT returns from this helper alone, not from the calling test, and needs
// the void return type.
void exec_sql(const fs::path& db_path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  // sqlite3_free accepts null, so the success path, where err stays null, needs no check.
  sqlite3_free(err);
  sqlite3_close(db);
}

// The order of the members matters: path is built from dir and capture from log, so both must come
// after them. Stores are locals of the test bodies and close before the fixture removes the
// folder.
class SqlitePrefStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path path = dir / "profile.sqlite";
  engine::Log log;
  engine::LogCapture capture{log};
};

TEST_F(SqlitePrefStoreTest, ProfileSurvivesReopening) {
  {
    // The store closes at the end of its block, so the next session can get its values only from
    // the file.
    auto s = SqlitePrefStore::open(path, log);
    ASSERT_NE(s, nullptr);
    s->set_int("total_coins", 10);
    s->set_int("levels_unlocked", 1);
    s->set_float("sound_value", 0.5f);
    s->set_string("like_game", "yes");
    s->set_string("Sound", "yes");
  }
  {
    auto s = SqlitePrefStore::open(path, log);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_int("total_coins"), 10);
    EXPECT_EQ(s->get_float("sound_value"), 0.5f);
    EXPECT_EQ(s->get_string("like_game"), "yes");
    s->set_int("total_coins", 25);  // a change made in a later session must persist as well
    // "Sound" was saved as a string in the first session. Writing a float must replace the stored
    // type too, which the last session checks by asking for the string and getting the default
    // "none".
    s->set_float("Sound", 1.f);
  }
  auto s = SqlitePrefStore::open(path, log);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->get_int("total_coins"), 25);
  EXPECT_EQ(s->get_int("levels_unlocked"), 1);
  EXPECT_EQ(s->get_float("Sound"), 1.f);
  EXPECT_EQ(s->get_string("Sound", "none"), "none");
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_TRUE(files_starting(dir.path(), "profile.sqlite.corrupt").empty());
}

// Reads are answered from memory once a key has been read, so every way the file can change under a
// read value is checked: the store's own write, another store's write on the same file (another copy
// of the game), and another program's SQL. Each row changes the key after it was read, as missing and
// as set.
TEST_F(SqlitePrefStoreTest, ReadValuesFollowEveryWriteToTheFile) {
  // Both stores stay open on one file for the whole test, so a write through b has to reach a
  // value that a has already read.
  auto a = SqlitePrefStore::open(path, log);
  auto b = SqlitePrefStore::open(path, log);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  using Change = std::function<void(const std::string& key, int round)>;
  // The written values are 0.25, 0.5 and 0.75 for rounds 1 to 3. A float holds these exactly, so
  // they can be compared with EXPECT_EQ.
  const std::vector<std::pair<const char*, Change>> changes = {
      {"own write", [&](const std::string& k, int r) { a->set_float(k, 0.25f * float(r)); }},
      {"other store", [&](const std::string& k, int r) { b->set_float(k, 0.25f * float(r)); }},
      {"other program",
       [&](const std::string& k, int r) {
         // The row is stored as type 2 with the float's bit pattern as an unsigned integer. In
         // round 1, 0.25f has the bits 0x3E800000 and is written as 1048576000, which get_float
         // must turn back into 0.25.
         const std::string sql = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES('" + k + "', 2, " +
                                 std::to_string(std::bit_cast<uint32_t>(0.25f * float(r))) + ")";
         exec_sql(path, sql.c_str());
       }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    const std::string key = std::string("music_value ") + name;
    // This read happens before the key exists, so round 1 tests the step from missing to set, and
    // rounds 2 and 3 the step from one value to the next. The default 9 differs from the written
    // values, so a stale "missing" answer would show.
    EXPECT_EQ(a->get_float(key, 9.f), 9.f);
    EXPECT_FALSE(a->has_key(key));
    for (int round = 1; round <= 3; ++round) {
      change(key, round);
      EXPECT_EQ(a->get_float(key, 9.f), 0.25f * float(round)) << "round " << round;
      EXPECT_TRUE(a->has_key(key));
    }
    b->set_string(key, "loud");  // another type replaces the read float
    EXPECT_EQ(a->get_float(key, 9.f), 9.f);
    EXPECT_EQ(a->get_string(key), "loud");
  }
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
}

TEST_F(SqlitePrefStoreTest, OpensDurableOnNewAndExistingFiles) {
  // SQLite keeps WAL mode in the file, but the synchronous level belongs to the connection.
  // Opening the same path a second time shows that the level is set again for a file that already
  // exists.
  for (int session = 0; session < 2; ++session) {
    SCOPED_TRACE(session == 0 ? "new file" : "existing file");
    auto s = SqlitePrefStore::open(path, log);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->journal_mode(), "wal");
    EXPECT_EQ(s->synchronous_level(), 2);  // FULL
    s->set_int("fps_text", 0);
  }
}

// Neither "data" nor "skymarksman" exists yet, so open has to create two levels of folders before
// it can create the file.
TEST_F(SqlitePrefStoreTest, CreatesMissingFolders) {
  const fs::path nested = dir / "data" / "skymarksman" / "profile.sqlite";
  auto s = SqlitePrefStore::open(nested, log);
  ASSERT_NE(s, nullptr);
  s->set_int("tut", 6);
  EXPECT_TRUE(fs::is_regular_file(nested));
}

// SQLite accepts a file of zero bytes as an empty database. The store must therefore use it in
// place, with one log line and no copy moved aside.
TEST_F(SqlitePrefStoreTest, EmptyFileIsUsedAsAFreshProfile) {
  write_bytes(path, "");
  auto s = SqlitePrefStore::open(path, log);
  ASSERT_NE(s, nullptr);
  s->set_int("k", 1);
  EXPECT_EQ(s->get_int("k"), 1);
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"profile store: " + path.string() +
                                                      " was an empty file; started a fresh profile in it"});
  EXPECT_TRUE(files_starting(dir.path(), "profile.sqlite.corrupt").empty());
}

// One way to spoil a profile. make receives a path in an empty folder and leaves the unusable file
// there, with or without siblings; name labels the row in failure messages.
struct Damage {
  const char* name;
  std::function<void(const fs::path&)> make;
};

// The standard fixes the output of mt19937, so a given seed yields the same bytes on each run and
// a failure can be repeated. The cast keeps the low 8 bits of each number.
std::string garbage(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

const std::vector<Damage>& damages() {
  static const std::vector<Damage> table = {
      {"random bytes", [](const fs::path& p) { write_bytes(p, garbage(4096, 1)); }},
      {"a short text file", [](const fs::path& p) { write_bytes(p, "coins=10\n"); }},
      {"random bytes with -wal and -shm siblings",
       [](const fs::path& p) {
         write_bytes(p, garbage(8192, 2));
         write_bytes(fs::path(p) += "-wal", garbage(5000, 3));
         write_bytes(fs::path(p) += "-shm", garbage(32768, 4));
       }},
      {"damaged pages",
       [](const fs::path& p) {
         {
           // A separate log keeps messages from this setup out of the test's capture. The block
           // closes the store before the file is read, because closing the last connection moves
           // the contents of the -wal into the main file.
           engine::Log quiet;
           auto s = SqlitePrefStore::open(p, quiet);
           for (int i = 0; i < 300; ++i) s->set_string("key" + std::to_string(i), std::string(200, 'v'));
         }
         std::string bytes = read_bytes(p);
         // 300 values of 200 characters are at least 60000 bytes, well above the 24576 required
         // here. The check guarantees that the range overwritten next lies inside the file.
         ASSERT_GT(bytes.size(), 6u * 4096);
         // Overwrites bytes 8192 to 20479. The first 8192 bytes, which include SQLite's file
         // header, stay intact, so the file still looks like a database and the damage shows only
         // when its contents are checked.
         std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 5 * 4096, '\xa5');
         write_bytes(p, bytes);
       }},
      {"damaged pages with recent writes still in the -wal",
       [](const fs::path& p) {
         {
           engine::Log quiet;
           auto s = SqlitePrefStore::open(p, quiet);
           for (int i = 0; i < 300; ++i) s->set_string("key" + std::to_string(i), std::string(200, 'v'));
         }
         std::string bytes = read_bytes(p);
         std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 5 * 4096, '\xa5');
         write_bytes(p, bytes);
         sqlite3* db = nullptr;
         // Uses SQLite directly, because a store opened on the damaged file would move it aside
         // instead of adding a row to it.
         ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
         sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);  // leaves the -wal behind
         sqlite3_exec(db, "INSERT INTO prefs VALUES('late', 1, 5)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         ASSERT_TRUE(fs::exists(fs::path(p) += "-wal"));
       }},
      {"a prefs table of another layout",
       [](const fs::path& p) {
         // This is a sound SQLite database, but its table lacks the key, type and value columns,
         // so checking the file's integrity alone would not reject it.
         exec_sql(p, "CREATE TABLE prefs(name TEXT, score REAL); INSERT INTO prefs VALUES('a', 1);");
       }},
      {"a prefs table without a unique key",
       [](const fs::path& p) { exec_sql(p, "CREATE TABLE prefs(key TEXT, type INTEGER, value);"); }},
  };
  return table;
}

TEST_F(SqlitePrefStoreTest, UnusableFileIsMovedAsideUnchangedAndAFreshProfileStarts) {
  for (const Damage& d : damages()) {
    SCOPED_TRACE(d.name);
    // Each row gets its own folder, so copies moved aside for one kind of damage are not found
    // while checking the next.
    TempDir here;
    const fs::path p = here / "profile.sqlite";
    d.make(p);
    std::vector<std::pair<std::string, std::string>> before;  // suffix, bytes
    // += on a path appends plain text, so it names the sibling "profile.sqlite-wal", where / would
    // name an entry inside a folder. It works on a temporary copy, and p stays unchanged.
    for (const char* suffix : {"", "-wal", "-shm"})
      if (fs::exists(fs::path(p) += suffix)) before.emplace_back(suffix, read_bytes(fs::path(p) += suffix));
    // Drops the lines left by the previous row, so the counts below belong to this open alone.
    capture.clear();

    auto s = SqlitePrefStore::open(p, log);
    ASSERT_NE(s, nullptr);

    // Checking the file may have added empty -wal/-shm siblings; they travel with it.
    const auto moved = files_starting(here.path(), "profile.sqlite.corrupt-");
    // This must be a fatal check, since front() on an empty vector is undefined.
    ASSERT_FALSE(moved.empty());
    const fs::path aside = moved.front();  // the main file sorts before its siblings
    for (const auto& f : moved)
      EXPECT_TRUE(f == aside || f.string().ends_with("-wal") || f.string().ends_with("-shm")) << f;
    // A sibling must keep its suffix after the new name of the main file. SQLite finds a -wal by
    // name, so recent writes stay readable with the copy only if both are renamed alike.
    for (const auto& [suffix, bytes] : before) {
      SCOPED_TRACE("file with suffix '" + suffix + "'");
      const std::string now = read_bytes(fs::path(aside) += suffix);
      // -shm is SQLite's rebuildable index, which any reader may update; the rest is data.
      if (suffix == "-shm")
        EXPECT_FALSE(now.empty());
      else
        EXPECT_EQ(now, bytes);
    }
    ASSERT_EQ(capture.lines().size(), 1u);
    // The name of the moved copy begins with the original path, so searching for the path alone
    // would also match the copy. The trailing space makes sure that the original is named by
    // itself.
    EXPECT_NE(capture.lines()[0].find(p.string() + " "), std::string::npos) << capture.lines()[0];
    EXPECT_NE(capture.lines()[0].find(aside.string()), std::string::npos) << capture.lines()[0];

    // The two rows with damaged pages stored key0 before the damage, so finding it here would mean
    // that old contents leaked into the fresh profile.
    EXPECT_FALSE(s->has_key("key0"));
    EXPECT_EQ(s->journal_mode(), "wal");
    s->set_int("total_coins", 10);
    // Closes the store before the path is opened again; assigning directly would open the second
    // store while the first was still alive. The second open must find a good file, so the line
    // count stays at 1.
    s.reset();
    s = SqlitePrefStore::open(p, log);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_int("total_coins"), 10);
    EXPECT_EQ(capture.lines().size(), 1u);
  }
}

TEST_F(SqlitePrefStoreTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
  const std::vector<std::string> contents = {garbage(3000, 7), garbage(3000, 8), garbage(3000, 9)};
  for (const auto& bytes : contents) {
    write_bytes(path, bytes);  // all within the same second, so the time stamps collide
    // The returned store is a temporary and closes within this statement, so the next round
    // overwrites a profile that nobody has open.
    ASSERT_NE(SqlitePrefStore::open(path, log), nullptr);
  }
  std::vector<std::string> kept;
  for (const auto& f : files_starting(dir.path(), "profile.sqlite.corrupt-"))
    if (!f.string().ends_with("-wal") && !f.string().ends_with("-shm")) kept.push_back(read_bytes(f));
  // The copies are listed by name, which need not follow the order in which they were written.
  // Sorting both lists by content leaves one question: whether all three survived intact.
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> want = contents;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(kept, want);
  EXPECT_EQ(capture.lines().size(), contents.size());
}

TEST_F(SqlitePrefStoreTest, UnopenableLocationFallsBackToMemory) {
  // A regular file stands where the path needs a folder, so the profile's folder can be neither
  // found nor created.
  write_bytes(dir / "blocker", "a file where a folder should be");
  const fs::path unreachable = dir / "blocker" / "profile.sqlite";

  EXPECT_EQ(SqlitePrefStore::open(unreachable, log), nullptr);
  EXPECT_EQ(capture.lines().size(), 1u);
  // Cleared so that the fallback's own single line is counted apart from the one logged by the
  // direct open.
  capture.clear();

  auto s = engine::open_pref_store(unreachable, log);
  ASSERT_NE(s, nullptr);
  EXPECT_NE(dynamic_cast<engine::MemoryPrefStore*>(s.get()), nullptr);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.lines()[0].find(unreachable.string()), std::string::npos) << capture.lines()[0];
  s->set_int("total_coins", 10);
  EXPECT_EQ(s->get_int("total_coins"), 10);
  EXPECT_EQ(read_bytes(dir / "blocker"), "a file where a folder should be");
}

TEST(ProfilePath, FollowsXdgDataHomeThenHome) {
  struct Row {
    const char* xdg;
    const char* home;
    const char* want;
  };
  // An absolute first value wins. Null, empty and relative values all fall through to the home
  // folder, and with neither given the path is relative to the working folder.
  const Row rows[] = {
      {"/xdg/data", "/home/ann", "/xdg/data/skymarksman/profile.sqlite"},
      {nullptr, "/home/ann", "/home/ann/.local/share/skymarksman/profile.sqlite"},
      {"", "/home/ann", "/home/ann/.local/share/skymarksman/profile.sqlite"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/skymarksman/profile.sqlite"},
      {nullptr, nullptr, "skymarksman/profile.sqlite"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.xdg ? r.xdg : "(unset)") + " / " + (r.home ? r.home : "(unset)"));
    EXPECT_EQ(engine::profile_path_for(r.xdg, r.home), fs::path(r.want));
  }
}

}  // namespace

namespace profile_edges {

using engine::SqlitePrefStore;
using namespace prefs_test;

// Several copies of the game starting on a profile that does not exist yet all get the file.
TEST(ProfileEdges, ConcurrentFirstOpensAllGetTheFile) {
  TempDir dir;
  for (int round = 0; round < 10; ++round) {
    // The race exists only while the file is missing, so each of the ten rounds uses a new name.
    const fs::path path = dir / ("p" + std::to_string(round) + ".sqlite");
    constexpr int copies = 4;
    // Each thread has its own log, store slot and failure text, so the threads share nothing but
    // the path and the counter. The vectors get their full size up front, so no slot moves while a
    // thread writes to it.
    std::vector<engine::Log> logs(copies);
    std::vector<std::unique_ptr<SqlitePrefStore>> stores(copies);
    std::vector<std::string> failures(copies);
    std::atomic<int> waiting{copies};
    std::vector<std::thread> threads;
    for (int i = 0; i < copies; ++i)
      threads.emplace_back([&, i] {
        // A simple start gate: the counter falls from 4 to 0 as the threads arrive, and each one
        // yields until it reaches 0. The opens then start almost together instead of one after
        // another.
        for (--waiting; waiting > 0;) std::this_thread::yield();
        stores[size_t(i)] = SqlitePrefStore::open(path, logs[size_t(i)], &failures[size_t(i)]);
      });
    // Joining first makes the threads' writes to the slots visible here, and no thread is still
    // running if an ASSERT below leaves the test.
    for (auto& t : threads) t.join();
    for (int i = 0; i < copies; ++i) {
      ASSERT_NE(stores[size_t(i)], nullptr) << "round " << round << ": " << failures[size_t(i)];
      stores[size_t(i)]->set_int("copy" + std::to_string(i), i + 1);
    }
    // Everything is read through the first store. It can see the keys written by the other three
    // only if all of them hold the same file, so a private or replaced file would fail here.
    for (int i = 0; i < copies; ++i) EXPECT_EQ(stores[0]->get_int("copy" + std::to_string(i)), i + 1);
  }
}

// A folder, FIFO or device given as the profile is refused: never opened, moved aside or replaced.
TEST(ProfileEdges, SpecialFilesAreRefusedAndLeftAlone) {
  TempDir dir;
  fs::create_directory(dir / "folder");
  // Opening a FIFO can block until the other end is opened too, so the store has to look at the
  // file type before it opens anything.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    const char* why;
  };
  const Case cases[] = {{dir / "folder", "it is a folder"},
                        {dir / "fifo", "it is a FIFO"},
                        {"/dev/null", "it is a device"},
                        {dir / "folder" / ".." / "fifo" / "p.sqlite", "is not a folder"}};
  for (const Case& c : cases) {
    // For the last case the parent is a FIFO, so the status is "not found" before and after; for
    // the others the type must survive the refused open.
    const fs::file_type before = fs::status(c.path).type();
    EXPECT_NE(engine::profile_path_problem(c.path).value_or("").find(c.why), std::string::npos) << c.path;
    engine::Log log;
    std::string failure;
    EXPECT_EQ(SqlitePrefStore::open(c.path, log, &failure), nullptr) << c.path;
    EXPECT_NE(failure.find(c.why), std::string::npos) << failure;
    EXPECT_EQ(fs::status(c.path).type(), before) << c.path;
  }
  EXPECT_TRUE(files_starting(dir.path(), "folder.corrupt").empty());
  EXPECT_TRUE(files_starting(dir.path(), "fifo.corrupt").empty());
  // A path where nothing exists yet is not a problem, since that is how a new profile starts.
  EXPECT_FALSE(engine::profile_path_problem(dir / "new.sqlite"));
}

TEST(ProfileEdges, DroppedTableIsSaidAndStartsFresh) {
  TempDir dir;
  const fs::path path = dir / "profile.sqlite";
  engine::Log log;
  engine::LogCapture capture(log);
  // The temporary store closes at the end of this statement, before the table is dropped.
  SqlitePrefStore::open(path, log)->set_int("coins", 5);
  exec_sql(path, "DROP TABLE prefs");
  auto s = SqlitePrefStore::open(path, log);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->get_int("coins", -1), -1);
  // The file is still a valid database, so it is used in place like an empty file, but with a
  // message of its own.
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"profile store: " + path.string() +
                                                      " held no prefs table; started a fresh profile in it"});
}

// A value that cannot be read as its stored type: the default, one warning however often it is read,
// and the stored row is kept as it was.
TEST(ProfileEdges, UnreadableValueIsLoggedOnceAndKept) {
  TempDir dir;
  const fs::path path = dir / "profile.sqlite";
  engine::Log log;
  SqlitePrefStore::open(path, log)->set_int("coins", 5);
  // Puts text into a row whose type still says integer, so the type matches the getter but the
  // value does not.
  exec_sql(path, "UPDATE prefs SET value = 'lots' WHERE key = 'coins'");
  // Capturing starts after the setup, so the exact comparison below covers the second store alone.
  engine::LogCapture capture(log);
  auto s = SqlitePrefStore::open(path, log);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s->get_int("coins", 7), 7);
  EXPECT_EQ(capture.lines(),
            std::vector<std::string>{"profile store: \"coins\" holds a malformed value; using the default"});
  s.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // Reads the row with plain SQL, because the store would answer with the default and hide what is
  // really stored.
  sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'coins'", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // The text belongs to the statement and is gone after sqlite3_finalize, so it is compared first.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "lots");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST(ProfileEdges, CreatedFoldersAreTheOwnersOnly) {
  TempDir dir;
  engine::Log log;
  ASSERT_NE(SqlitePrefStore::open(dir / "a" / "skymarksman" / "profile.sqlite", log), nullptr);
  // Masking with perms::all keeps the nine read, write and execute bits and ignores extras such as
  // an inherited set-group-ID bit. What remains must be exactly 0700.
  for (const fs::path& p : {dir / "a", dir / "a" / "skymarksman"})
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_all) << p;
}

// A value given for one run (a command-line weapon) is read back but never saved, until the game writes
// the key itself.
TEST(ProfileEdges, HeldValuesAreReadButNotSavedUntilTheGameWrites) {
  auto saved = std::make_unique<engine::MemoryPrefStore>();
  // Moving the unique_ptr hands over ownership without moving the store itself, so this reference
  // still shows what has been saved after s takes over.
  engine::MemoryPrefStore& disk = *saved;
  disk.set_int("weapon_sel_1", 1);
  engine::SessionPrefStore s(std::move(saved));
  s.hold_int("weapon_sel_1", 2);
  EXPECT_EQ(s.get_int("weapon_sel_1"), 2);
  EXPECT_EQ(disk.get_int("weapon_sel_1"), 1);
  // The game's own write ends the hold: the value read goes from 2 to 3, and the saved one from 1
  // straight to 3.
  s.set_int("weapon_sel_1", 3);
  EXPECT_EQ(s.get_int("weapon_sel_1"), 3);
  EXPECT_EQ(disk.get_int("weapon_sel_1"), 3);
}

}  // namespace profile_edges
