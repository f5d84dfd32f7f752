/*
 * Implements the in-memory and session preference stores, and picks where the profile lives and
 * which store opens it. MemoryPrefStore keeps one typed value per key. SessionPrefStore looks in
 * held_ first and passes everything else to the store it wraps; a write drops the held value and
 * goes through. open_pref_store() tries SQLite and falls back to memory, so its caller gets a
 * store either way.
 */
#include "engine/prefs/pref_store.h"

#include "engine/core/log.h"
#include "engine/data/data_files.h"
#include "engine/prefs/sqlite_pref_store.h"

#include <cstdlib>

namespace engine {

namespace {

// Returns null both for a missing key and for a value of another type, which is how the getters
// reach their default in either case. The pointer leads into the map, so callers copy the value
// before anything changes it. Map is deduced because the variant type is private to the store.
template <typename T, typename Map>
const T* find_as(const Map& values, std::string_view key) {
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

int32_t MemoryPrefStore::get_int(std::string_view key, int32_t def) {
  const auto* v = find_as<int32_t>(values_, key);
  return v ? *v : def;
}

void MemoryPrefStore::set_int(std::string_view key, int32_t value) {
  // insert_or_assign replaces the whole variant, so a key that held a string becomes an int.
  values_.insert_or_assign(std::string(key), Value(value));
}

float MemoryPrefStore::get_float(std::string_view key, float def) {
  const auto* v = find_as<float>(values_, key);
  return v ? *v : def;
}

void MemoryPrefStore::set_float(std::string_view key, float value) {
  values_.insert_or_assign(std::string(key), Value(value));
}

std::string MemoryPrefStore::get_string(std::string_view key, std::string_view def) {
  const auto* v = find_as<std::string>(values_, key);
  return v ? *v : std::string(def);
}

void MemoryPrefStore::set_string(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), Value(std::string(value)));
}

bool MemoryPrefStore::has_key(std::string_view key) {
  return values_.find(key) != values_.end();
}

void SessionPrefStore::hold_int(std::string_view key, int32_t value) {
  held_.insert_or_assign(std::string(key), value);
}

int32_t SessionPrefStore::get_int(std::string_view key, int32_t def) {
  // With 3 saved and 5 held, this returns 5; after set_int(key, 7) the hold is gone and both this
  // store and the saved one give 7.
  if (auto it = held_.find(key); it != held_.end()) return it->second;
  return saved_->get_int(key, def);
}

void SessionPrefStore::set_int(std::string_view key, int32_t value) {
  // Without dropping the hold, later reads would keep returning it instead of the value just
  // written.
  if (auto it = held_.find(key); it != held_.end()) held_.erase(it);
  saved_->set_int(key, value);
}

float SessionPrefStore::get_float(std::string_view key, float def) {
  // A held key counts as an int, so it hides even a float saved under the same name.
  return held_.contains(key) ? def : saved_->get_float(key, def);
}

void SessionPrefStore::set_float(std::string_view key, float value) {
  if (auto it = held_.find(key); it != held_.end()) held_.erase(it);
  saved_->set_float(key, value);
}

std::string SessionPrefStore::get_string(std::string_view key, std::string_view def) {
  return held_.contains(key) ? std::string(def) : saved_->get_string(key, def);
}

void SessionPrefStore::set_string(std::string_view key, std::string_view value) {
  if (auto it = held_.find(key); it != held_.end()) held_.erase(it);
  saved_->set_string(key, value);
}

bool SessionPrefStore::has_key(std::string_view key) {
  // True for a held key that was never saved.
  return held_.contains(key) || saved_->has_key(key);
}

std::optional<std::string> profile_path_problem(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  // A missing file is fine, as it can be created. The type is reported only if the query
  // succeeded.
  if (st.type() != fs::file_type::not_found && st.type() != fs::file_type::regular && !ec)
    return "it is " + file_kind(st.type());
  if (path.has_parent_path()) {
    const fs::file_status dir = fs::status(path.parent_path(), ec);
    if (fs::exists(dir) && !fs::is_directory(dir)) return path.parent_path().string() + " is not a folder";
  }
  // A path that does not exist yet is no obstacle; other errors are passed on as the reason.
  if (ec && ec != std::errc::no_such_file_or_directory) return ec.message();
  return std::nullopt;
}

std::filesystem::path profile_path_for(const char* xdg_data_home, const char* home) {
  const std::filesystem::path file = std::filesystem::path("skymarksman") / "profile.sqlite";
  if (xdg_data_home && *xdg_data_home) {
    std::filesystem::path base(xdg_data_home);
    // A relative value falls through to HOME: "/data" is used as the base, "data" is not.
    if (base.is_absolute()) return base / file;
  }
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / file;
  return file;
}

std::filesystem::path default_profile_path() {
  // getenv returns null for an unset variable, which profile_path_for() accepts.
  return profile_path_for(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::unique_ptr<PrefStore> open_pref_store(const std::filesystem::path& path, Log& log) {
  std::string failure;
  if (auto store = SqlitePrefStore::open(path, log, &failure)) return store;
  // open() fills in failure when it returns no store, and that text begins the log line.
  log.error(failure + "; this session's profile is kept in memory only and will not be saved");
  return std::make_unique<MemoryPrefStore>();
}

}  // namespace engine
