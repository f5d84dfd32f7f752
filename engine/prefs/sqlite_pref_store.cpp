#include "engine/prefs/sqlite_pref_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace {

struct DbClose {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbHandle = std::unique_ptr<sqlite3, DbClose>;
using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// Stored in the `type` column. Floats are kept as their 32-bit pattern in an INTEGER: SQLite turns a
// NaN REAL into NULL, and the profile promises bit-exact values.
enum class Kind : int { integer = 1, real = 2, text = 3 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* kSelect = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kDataVersion = "PRAGMA data_version";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// Resets a statement when a call is done with it, so no read transaction stays open.
class InUse {
 public:
  explicit InUse(sqlite3_stmt* s) : s_(s) {}
  ~InUse() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  InUse(const InUse&) = delete;
  InUse& operator=(const InUse&) = delete;

 private:
  sqlite3_stmt* s_;
};

// An empty string_view may carry a null pointer, which SQLite would bind as NULL.
int bind_text(sqlite3_stmt* s, int index, std::string_view text) {
  return sqlite3_bind_text(s, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                           SQLITE_STATIC);
}

// Why an open failed decides what happens to the file: only a file whose content is not a usable
// profile is moved aside. A locked, read-only or unreachable file is left alone, because it may well
// hold the player's intact progress.
enum class Failure { none, unusable, cannot_open, busy };

struct Attempt {
  std::unique_ptr<SqlitePrefStore::Connection> connection;
  Failure failure = Failure::none;
  std::string reason;
};

Failure classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return Failure::unusable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Failure::busy;
    default:
      return Failure::cannot_open;
  }
}

std::string stamp_now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};

std::filesystem::path with_suffix(const std::filesystem::path& p, std::string_view suffix) {
  std::filesystem::path out = p;
  out += suffix;
  return out;
}

// Renames without ever replacing an existing file.
bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::string& error) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS) {  // file systems without RENAME_NOREPLACE
    std::error_code ec;
    if (!std::filesystem::exists(to, ec)) {
      std::filesystem::rename(from, to, ec);
      if (!ec) return true;
      error = ec.message();
      return false;
    }
    errno = EEXIST;
  }
  error = std::generic_category().message(errno);
  return false;
}

// Creates the missing folders of `dir`, each readable by its owner only (the profile is private).
bool create_private_folders(const std::filesystem::path& dir, std::string& error) {
  std::filesystem::path p;
  for (const auto& part : dir) {
    p /= part;
    if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) {
      error = p.string() + ": " + std::generic_category().message(errno);
      return false;
    }
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    error = dir.string() + " is not a folder";
    return false;
  }
  return true;
}

// Moves the profile and its siblings to "<name>.corrupt-<stamp>[-n]"; returns the new main path, or
// an empty path with `error` set.
std::filesystem::path move_aside(const std::filesystem::path& path, std::string& error) {
  const std::string stamp = stamp_now();
  std::filesystem::path aside;
  for (int n = 1; n <= 1000 && aside.empty(); ++n) {
    std::filesystem::path candidate = with_suffix(path, ".corrupt-" + stamp);
    if (n > 1) candidate += "-" + std::to_string(n);
    std::error_code ec;
    bool taken = std::filesystem::exists(candidate, ec);
    for (const char* s : kSiblings) taken = taken || std::filesystem::exists(with_suffix(candidate, s), ec);
    if (!taken) aside = candidate;
  }
  if (aside.empty()) {
    error = "no free name to move it to";
    return {};
  }
  if (!rename_no_replace(path, aside, error)) return {};
  for (const char* s : kSiblings) {
    std::error_code ec;
    const auto sibling = with_suffix(path, s);
    // A stale -wal left next to a fresh profile would be replayed into it, so it must go too.
    if (std::filesystem::exists(sibling, ec) && !rename_no_replace(sibling, with_suffix(aside, s), error)) {
      error = "could not move " + sibling.string() + ": " + error;
      return {};
    }
  }
  return aside;
}

}  // namespace

// A row as read from the file (or written through this connection): enough to answer any getter.
struct CachedRow {
  bool found = false;
  int type = 0;    // the `type` column
  int column = 0;  // SQLite's type of the `value` column
  sqlite3_int64 integer = 0;
  std::string text;
};

struct SqlitePrefStore::Connection {
  DbHandle db;  // first, so it closes after the statements are finalized
  Statement select;
  Statement upsert;
  Statement data_version;
  // Rows read or written since another connection last committed to the file. The game reads some keys
  // every frame; SQLite's data version (which only other connections' commits change) tells when the
  // file may hold something else.
  std::map<std::string, CachedRow, std::less<>> rows;
  sqlite3_int64 rows_version = -1;
  // The WAL index's header as it was before the latest data-version check. Every commit, by any
  // connection, rewrites it; while it reads the same, nothing was committed and the check is skipped.
  std::array<unsigned char, 96> wal_header{};
  bool wal_header_valid = false;
  bool created_table = false;                 // the file held no prefs table
  std::set<std::string, std::less<>> warned;  // keys whose unreadable value was logged
};

namespace {

Attempt fail(Attempt& a, Failure f, std::string reason) {
  a.connection.reset();  // closed before anyone touches the file
  a.failure = f;
  a.reason = std::move(reason);
  return std::move(a);
}

// Runs a statement that returns at most one interesting row; the first column's text goes to `out`.
int query_text(sqlite3* db, const char* sql, std::string* out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Statement s(raw);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    if (first && out) {
      const auto* text = sqlite3_column_text(s.get(), 0);
      *out = text ? reinterpret_cast<const char*>(text) : "";
    }
    first = false;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int prepare(sqlite3* db, const char* sql, Statement& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out.reset(raw);
  return rc;
}

// SQLite opens a leftover -wal on the first read, even of a file that turns out not to be a
// database, and deletes it on close; a wrong header is therefore caught before SQLite sees the file.
bool has_foreign_header(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;  // missing, or a problem SQLite will report
  char header[16] = {};
  in.read(header, sizeof header);
  const auto got = in.gcount();
  return got > 0 && (got < 16 || std::memcmp(header, "SQLite format 3", 16) != 0);
}

Attempt try_open(const std::filesystem::path& path) {
  Attempt a;
  if (has_foreign_header(path)) return fail(a, Failure::unusable, "not an SQLite database");
  a.connection = std::make_unique<SqlitePrefStore::Connection>();
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  a.connection->db.reset(raw);  // a failed open still hands out a handle to close
  sqlite3* db = raw;
  auto error = [&](int code) { return std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(code)); };
  if (rc != SQLITE_OK) return fail(a, classify(rc), error(rc));
  sqlite3_extended_result_codes(db, 1);
  // While the file is only being checked, closing must not checkpoint its WAL into it or delete it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Another running copy of the game may hold the write lock for a moment.
  sqlite3_busy_timeout(db, 2000);

  // Everything up to the schema check only reads, so a file that is then moved aside is unchanged.
  std::string check;
  if ((rc = query_text(db, "PRAGMA quick_check", &check)) != SQLITE_OK)
    return fail(a, classify(rc), error(rc));
  if (check != "ok") return fail(a, Failure::unusable, "integrity check failed: " + check);
  if (sqlite3_db_readonly(db, "main") == 1) return fail(a, Failure::cannot_open, "the file is read-only");

  std::string table;
  if ((rc = query_text(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'",
                       &table)) != SQLITE_OK)
    return fail(a, classify(rc), error(rc));
  const bool has_table = !table.empty();
  if (has_table && (prepare(db, kSelect, a.connection->select) != SQLITE_OK ||
                    prepare(db, kUpsert, a.connection->upsert) != SQLITE_OK ||
                    prepare(db, kDataVersion, a.connection->data_version) != SQLITE_OK))
    return fail(a, Failure::unusable, "its prefs table has another layout: " + error(SQLITE_ERROR));

  // WAL with synchronous=FULL: each write is one transaction that fsyncs the WAL before it returns,
  // so a committed value survives both a killed process and a power cut (NORMAL would be safe only
  // against the former). A rollback journal with FULL is as safe but costs several syncs per write,
  // and the game writes at every coin and item change. Should WAL be refused (no shared memory on
  // the file system), SQLite keeps its rollback journal, which with FULL is still durable.
  if ((rc = query_text(db, "PRAGMA journal_mode=WAL", nullptr)) != SQLITE_OK ||
      (rc = query_text(db, "PRAGMA synchronous=FULL", nullptr)) != SQLITE_OK)
    return fail(a, classify(rc), error(rc));

  if (!has_table) {
    a.connection->created_table = true;
    if ((rc = query_text(db, kCreateTable, nullptr)) != SQLITE_OK ||
        (rc = prepare(db, kSelect, a.connection->select)) != SQLITE_OK ||
        (rc = prepare(db, kUpsert, a.connection->upsert)) != SQLITE_OK ||
        (rc = prepare(db, kDataVersion, a.connection->data_version)) != SQLITE_OK)
      return fail(a, classify(rc), error(rc));
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return a;
}

}  // namespace

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const std::filesystem::path& path, Log& log,
                                                       std::string* failure) {
  auto give_up = [&](std::string reason) -> std::unique_ptr<SqlitePrefStore> {
    reason = "profile store: cannot open " + path.string() + ": " + reason;
    if (failure)
      *failure = std::move(reason);
    else
      log.error(reason);
    return nullptr;
  };

  // Only a regular file is ever opened, moved aside or replaced: never a device, FIFO or folder.
  if (auto why = profile_path_problem(path)) return give_up(*why);
  std::string folder_error;
  if (path.has_parent_path() && !create_private_folders(path.parent_path(), folder_error))
    return give_up("cannot create its folder: " + folder_error);

  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);
  const bool was_empty = existed && std::filesystem::file_size(path, ec) == 0 && !ec;
  // A copy of the game opening the same new file at the same moment can make SQLite answer "locked"
  // without waiting (switching to WAL, or a reader meeting a writer's recovery): try again for a while.
  Attempt a = try_open(path);
  for (int tries = 0; a.failure == Failure::busy && tries < 100; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    a = try_open(path);
  }
  if (a.failure == Failure::cannot_open || a.failure == Failure::busy) return give_up(a.reason);
  if (a.failure == Failure::unusable) {
    std::string error;
    const auto aside = move_aside(path, error);
    if (aside.empty()) return give_up("it is not a usable profile (" + a.reason + ") and " + error);
    log.warning("profile store: " + path.string() + " is not a usable profile (" + a.reason +
                "); moved it to " + aside.string() + " and started a fresh profile");
    a = try_open(path);
    if (a.failure != Failure::none) return give_up("fresh profile: " + a.reason);
  } else if (existed && a.connection->created_table) {
    // A new profile is silent; one that had been there and held nothing is worth a line. (A WAL may
    // hold the table while the main file is still empty: then the table is found and nothing is said.)
    log.warning("profile store: " + path.string() +
                (was_empty ? " was an empty file" : " held no prefs table") +
                "; started a fresh profile in it");
  }
  return std::unique_ptr<SqlitePrefStore>(new SqlitePrefStore(std::move(a.connection), path, log));
}

SqlitePrefStore::SqlitePrefStore(std::unique_ptr<Connection> connection, std::filesystem::path path, Log& log)
    : connection_(std::move(connection)), path_(std::move(path)), log_(log) {}

SqlitePrefStore::~SqlitePrefStore() = default;

namespace {

// Forgets the cached rows when another connection has committed since they were read.
void check_data_version(SqlitePrefStore::Connection& c) {
  sqlite3_stmt* s = c.data_version.get();
  InUse use(s);
  const sqlite3_int64 v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
  if (v == c.rows_version && v != -1) return;
  c.rows.clear();
  c.rows_version = v;
}

// Copies the header of the WAL index (the -shm file SQLite shares between connections): both copies of
// it, as SQLite writes them. False without a WAL index (a rollback journal), when every read checks.
bool read_wal_header(SqlitePrefStore::Connection& c, std::array<unsigned char, 96>& out) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(c.db.get(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
    return false;
  volatile void* region = nullptr;
  if (file->pMethods->xShmMap(file, 0, 32768, 0, &region) != SQLITE_OK || !region) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  const volatile unsigned char* header = static_cast<const volatile unsigned char*>(region);
  for (size_t i = 0; i < out.size(); ++i) out[i] = header[i];
  std::atomic_thread_fence(std::memory_order_acquire);
  return true;
}

// Makes the cached rows current: skipped while no commit has touched the WAL index since the last check.
void refresh_cache(SqlitePrefStore::Connection& c) {
  std::array<unsigned char, 96> now;
  const bool have = read_wal_header(c, now);
  if (have && c.wal_header_valid && now == c.wal_header) return;
  // Taken before the check, so a commit that lands after it shows as a changed header next time.
  c.wal_header = now;
  c.wal_header_valid = have;
  check_data_version(c);
}

// The row for `key`, from the cache or the file; null when it could not be read (not cached then).
const CachedRow* row_for(SqlitePrefStore::Connection& c, std::string_view key, const Log& log) {
  refresh_cache(c);
  if (auto it = c.rows.find(key); it != c.rows.end()) return &it->second;
  sqlite3_stmt* s = c.select.get();
  InUse use(s);
  bind_text(s, 1, key);
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    log.error("profile store: cannot read \"" + std::string(key) + "\": " + sqlite3_errmsg(c.db.get()));
    return nullptr;
  }
  CachedRow row;
  if (rc == SQLITE_ROW) {
    row.found = true;
    row.type = sqlite3_column_int(s, 0);
    row.column = sqlite3_column_type(s, 1);
    if (row.column == SQLITE_INTEGER) row.integer = sqlite3_column_int64(s, 1);
    if (row.column == SQLITE_TEXT)
      row.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                      static_cast<size_t>(sqlite3_column_bytes(s, 1)));
  }
  return &c.rows.insert_or_assign(std::string(key), std::move(row)).first->second;
}

// Reads a row's value as `kind`; nullopt when the key is missing or holds another type.
template <typename T>
std::optional<T> read(SqlitePrefStore::Connection& c, std::string_view key, Kind kind, const Log& log) {
  const CachedRow* row = row_for(c, key, log);
  if (!row || !row->found) return std::nullopt;
  auto bad = [&]() -> std::optional<T> {
    // Once per key: the game may read it every frame. The stored value is left as it is.
    if (c.warned.emplace(key).second)
      log.warning("profile store: \"" + std::string(key) + "\" holds a malformed value; using the default");
    return std::nullopt;
  };
  const int stored = row->type;
  if (stored < static_cast<int>(Kind::integer) || stored > static_cast<int>(Kind::text)) return bad();
  if (stored != static_cast<int>(kind)) return std::nullopt;  // another type: the default, by contract
  if constexpr (std::is_same_v<T, std::string>) {
    if (row->column != SQLITE_TEXT) return bad();
    return row->text;
  } else {
    if (row->column != SQLITE_INTEGER) return bad();
    const sqlite3_int64 v = row->integer;
    if constexpr (std::is_same_v<T, float>) {
      if (v < 0 || v > std::numeric_limits<uint32_t>::max()) return bad();
      return std::bit_cast<float>(static_cast<uint32_t>(v));
    } else {
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return bad();
      return static_cast<int32_t>(v);
    }
  }
}

// Saves at once (its own committed transaction) and keeps the cache in step: the written row on
// success, nothing for the key on failure.
template <typename Bind>
void write(SqlitePrefStore::Connection& c, std::string_view key, Kind kind, const Log& log, CachedRow row,
           Bind bind_value) {
  sqlite3_stmt* s = c.upsert.get();
  InUse use(s);
  bind_text(s, 1, key);
  sqlite3_bind_int(s, 2, static_cast<int>(kind));
  bind_value(s);
  if (sqlite3_step(s) != SQLITE_DONE) {
    log.error("profile store: cannot save \"" + std::string(key) + "\": " + sqlite3_errmsg(c.db.get()));
    if (auto it = c.rows.find(key); it != c.rows.end()) c.rows.erase(it);
    return;
  }
  row.found = true;
  row.type = static_cast<int>(kind);
  c.rows.insert_or_assign(std::string(key), std::move(row));
}

CachedRow integer_row(sqlite3_int64 v) {
  CachedRow row;
  row.column = SQLITE_INTEGER;
  row.integer = v;
  return row;
}

}  // namespace

int32_t SqlitePrefStore::get_int(std::string_view key, int32_t def) {
  return read<int32_t>(*connection_, key, Kind::integer, log_).value_or(def);
}

void SqlitePrefStore::set_int(std::string_view key, int32_t value) {
  write(*connection_, key, Kind::integer, log_, integer_row(value),
        [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

float SqlitePrefStore::get_float(std::string_view key, float def) {
  return read<float>(*connection_, key, Kind::real, log_).value_or(def);
}

void SqlitePrefStore::set_float(std::string_view key, float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  write(*connection_, key, Kind::real, log_, integer_row(bits),
        [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, bits); });
}

std::string SqlitePrefStore::get_string(std::string_view key, std::string_view def) {
  auto v = read<std::string>(*connection_, key, Kind::text, log_);
  return v ? std::move(*v) : std::string(def);
}

void SqlitePrefStore::set_string(std::string_view key, std::string_view value) {
  CachedRow row;
  row.column = SQLITE_TEXT;
  row.text = value;
  write(*connection_, key, Kind::text, log_, std::move(row),
        [&](sqlite3_stmt* s) { bind_text(s, 3, value); });
}

bool SqlitePrefStore::has_key(std::string_view key) {
  const CachedRow* row = row_for(*connection_, key, log_);
  return row && row->found;
}

std::string SqlitePrefStore::journal_mode() {
  std::string mode;
  query_text(connection_->db.get(), "PRAGMA journal_mode", &mode);
  return mode;
}

int SqlitePrefStore::synchronous_level() {
  std::string level;
  query_text(connection_->db.get(), "PRAGMA synchronous", &level);
  return level.empty() ? -1 : std::stoi(level);
}

}  // namespace engine
