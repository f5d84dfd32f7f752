#pragma once
// The profile store: the game's only save data, a flat namespace of named values, each of one type
// (32-bit int, 32-bit float or string). Components call it directly with literal keys.
//
// Contract shared by every store:
// - A key has exactly one type; writing it with another type replaces both value and type.
// - Reading a missing key, or a key of another type, returns the default passed (0, 0.0f, "" if none).
// - Keys are case-sensitive byte strings; values round-trip exactly (floats bit for bit).
// - Writes take effect at once; there is no flush and no delete.
// - No operation throws or reports errors to the caller; stores log failures instead.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Log;

class PrefStore {
 public:
  virtual ~PrefStore() = default;

  virtual int32_t get_int(std::string_view key, int32_t def = 0) = 0;
  virtual void set_int(std::string_view key, int32_t value) = 0;
  virtual float get_float(std::string_view key, float def = 0.f) = 0;
  virtual void set_float(std::string_view key, float value) = 0;
  virtual std::string get_string(std::string_view key, std::string_view def = "") = 0;
  virtual void set_string(std::string_view key, std::string_view value) = 0;
  virtual bool has_key(std::string_view key) = 0;
};

// Lives only as long as the object: for tests, and the fallback when no file can be opened.
class MemoryPrefStore final : public PrefStore {
 public:
  int32_t get_int(std::string_view key, int32_t def = 0) override;
  void set_int(std::string_view key, int32_t value) override;
  float get_float(std::string_view key, float def = 0.f) override;
  void set_float(std::string_view key, float value) override;
  std::string get_string(std::string_view key, std::string_view def = "") override;
  void set_string(std::string_view key, std::string_view value) override;
  bool has_key(std::string_view key) override;

 private:
  using Value = std::variant<int32_t, float, std::string>;
  std::map<std::string, Value, std::less<>> values_;
};

// The game's store with values held for one run in front of it: a choice made on the command line
// (--weapon) is what the game reads, yet is never saved, until the game itself writes that key (the
// player chose in the game). Reading a held key as another type gives the default.
class SessionPrefStore final : public PrefStore {
 public:
  explicit SessionPrefStore(std::unique_ptr<PrefStore> saved) : saved_(std::move(saved)) {}

  void hold_int(std::string_view key, int32_t value);

  int32_t get_int(std::string_view key, int32_t def = 0) override;
  void set_int(std::string_view key, int32_t value) override;
  float get_float(std::string_view key, float def = 0.f) override;
  void set_float(std::string_view key, float value) override;
  std::string get_string(std::string_view key, std::string_view def = "") override;
  void set_string(std::string_view key, std::string_view value) override;
  bool has_key(std::string_view key) override;

  PrefStore& saved() { return *saved_; }

 private:
  std::unique_ptr<PrefStore> saved_;
  std::map<std::string, int32_t, std::less<>> held_;
};

// Why `path` can never hold a profile (it is a folder, a device, a FIFO or a socket, or its folder is
// not a folder); nothing when it can. Such a path is refused rather than moved aside or replaced.
std::optional<std::string> profile_path_problem(const std::filesystem::path& path);

// $XDG_DATA_HOME/skymarksman/profile.sqlite, else $HOME/.local/share/skymarksman/profile.sqlite.
std::filesystem::path default_profile_path();
// The same rule with the two variables given (null or empty means unset; a relative XDG_DATA_HOME is
// ignored, as the XDG rules require). With neither usable, the path is relative to the working folder.
std::filesystem::path profile_path_for(const char* xdg_data_home, const char* home);

// Opens the SQLite profile at `path` (creating its folder). A file that is not a usable profile is
// moved aside and a fresh one started; if no file can be opened at all, returns a MemoryPrefStore so
// the game still runs. Either case logs one line. `log` must outlive the store.
std::unique_ptr<PrefStore> open_pref_store(const std::filesystem::path& path, Log& log);

}  // namespace engine
