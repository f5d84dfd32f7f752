#pragma once
// Checks the declared names (names.h) against what can receive them: every component type called is
// registered, every message has a registered operation of that name, every tag searched or sent to is
// on some object or template in the data, every profile key read is written or has a first-run value,
// and every operation a button in the data calls exists. Names on the pending list are accepted.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Registry;
}

namespace game {

struct pref_key_use {
  std::string_view key;
  bool read = false, written = false, first_run_default = false;
};

// The tables one check compares; the game's own come from names.h and pending_names.h.
struct name_tables {
  std::span<const std::string_view> types, messages, tags;
  std::span<const std::string_view> assigned_tags;  // tags the game gives objects at run time
  std::span<const pref_key_use> pref_keys;
  std::span<const std::string_view> pending_types, pending_messages, pending_tags, pending_pref_keys;
};

const name_tables& game_name_tables();

struct names_report {
  std::vector<std::string> problems;  // each a whole line
  std::vector<std::string> pending;   // "kind name" for every pending entry still needed
};

names_report check_names(const engine::Registry& registry, const std::filesystem::path& data_dir,
                         const name_tables& tables);

// The game's check for --check-data: prints the pending list to stdout and returns the problems.
std::vector<std::string> check_game_names(const engine::Registry& registry,
                                          const std::filesystem::path& data_dir);

}  // namespace game
