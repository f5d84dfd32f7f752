#pragma once
// The profile store on disk: one SQLite row per key, every write its own committed transaction.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/pref_store.h"

namespace engine {

class SqlitePrefStore final : public PrefStore {
 public:
  // Opens or creates the profile at `path`, creating its folder. A file that is not a usable profile
  // (not a database, damaged, or a foreign table layout) is closed, moved aside together with its
  // -wal/-shm/-journal siblings, and a fresh profile is started; that logs one warning naming both
  // paths. Returns null when no profile can be opened at `path`: then the reason goes to `failure`
  // when given, else to the log as one error. `log` must outlive the store.
  static std::unique_ptr<SqlitePrefStore> open(const std::filesystem::path& path, Log& log,
                                               std::string* failure = nullptr);

  ~SqlitePrefStore() override;
  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  int32_t get_int(std::string_view key, int32_t def = 0) override;
  void set_int(std::string_view key, int32_t value) override;
  float get_float(std::string_view key, float def = 0.f) override;
  void set_float(std::string_view key, float value) override;
  std::string get_string(std::string_view key, std::string_view def = "") override;
  void set_string(std::string_view key, std::string_view value) override;
  bool has_key(std::string_view key) override;

  // The connection's durability settings as SQLite reports them: "wal" and 2 (FULL) normally.
  std::string journal_mode();
  int synchronous_level();

  const std::filesystem::path& path() const { return path_; }

  struct Connection;  // sqlite3 handle and the prepared statements

 private:
  SqlitePrefStore(std::unique_ptr<Connection> connection, std::filesystem::path path, Log& log);

  std::unique_ptr<Connection> connection_;
  std::filesystem::path path_;
  Log& log_;
};

}  // namespace engine
