/*
 * Cross-checks the declared names against the type registry and the JSON data, and sorts those
 * that don't resolve into problems and pending entries. The X-lists from names.h are expanded into
 * constant arrays, which game_name_tables joins with the pending lists. check_names scans the data
 * first, because tags and button calls are judged against it, then passes the declared names
 * through one shared lambda, followed by the calls that no table lists. The tables are a
 * parameter, so the check can also run on a different set.
 */
#include "game/common/names_check.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/data/type_registry.h"
#include "game/common/names.h"
#include "game/common/pending_names.h"

namespace game {

namespace {

#define SKY_ENTRY(n, ...) std::string_view(#n),
constexpr std::string_view kTypes[] = {SKY_GAME_TYPES(SKY_ENTRY)};
constexpr std::string_view kMessages[] = {SKY_GAME_MESSAGES(SKY_ENTRY)};
constexpr std::string_view kTags[] = {SKY_GAME_TAGS(SKY_ENTRY)};
constexpr std::string_view kAssignedTags[] = {SKY_GAME_TAGS_ASSIGNED(SKY_ENTRY)};
#undef SKY_ENTRY
// Keeps the three flags that the constants in names.h drop: X(tut, true, true, false) becomes
// {"tut", true, true, false}.
#define SKY_KEY(n, read, written, first_run) pref_key_use{#n, read, written, first_run},
constexpr pref_key_use kPrefKeys[] = {SKY_GAME_PREF_KEYS(SKY_KEY)};
#undef SKY_KEY

template <class T>
std::span<const T> span_of(std::initializer_list<T> l) {
  // The span points into the list's backing array and copies nothing, so that array must outlive
  // it; the result is kept in a static table.
  return {l.begin(), l.size()};
}

// What the data offers: the tags objects carry and the operations button actions call, with the file
// that first names each.
struct data_names {
  // The transparent comparator lets a string_view be looked up without building a std::string.
  std::set<std::string, std::less<>> tags;
  std::vector<std::pair<std::string, std::string>> calls;  // (operation, file)
  std::vector<std::string> errors;
};

// Goes through nested objects and arrays, so a tag or call counts at whatever depth it sits. The
// key name and a string value decide, not the kind of object around them.
void collect(const nlohmann::json& j, const std::string& file, data_names& out) {
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      if (key == "tag" && value.is_string()) out.tags.insert(value.get<std::string>());
      if (key == "call" && value.is_string()) out.calls.emplace_back(value.get<std::string>(), file);
      collect(value, file, out);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) collect(v, file, out);
  }
}

data_names scan_data(const std::filesystem::path& data_dir) {
  data_names out;
  for (const char* folder : {"scenes", "templates"}) {
    const std::filesystem::path dir = data_dir / folder;
    std::error_code ec;
    // A folder that doesn't exist is skipped without an error entry.
    if (!std::filesystem::is_directory(dir, ec)) continue;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
      if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory iteration has no fixed order. Sorting keeps reports the same from run to run and
    // settles which file is named for a call found in several.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      std::ifstream in(f);
      // The false turns parse exceptions off: bad JSON comes back as a discarded value, so it can
      // be recorded and the scan goes on with the next file.
      const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
      if (j.is_discarded()) {
        out.errors.push_back(f.string() + ": not valid JSON, its names were not checked");
        continue;
      }
      collect(j, std::string(folder) + "/" + f.filename().string(), out);
    }
  }
  return out;
}

// Every object carries this until it is given another.
constexpr std::string_view kDefaultTag = "Untagged";

bool listed(std::span<const std::string_view> list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

const name_tables& game_name_tables() {
  static const name_tables tables{kTypes,
                                  kMessages,
                                  kTags,
                                  kAssignedTags,
                                  kPrefKeys,
                                  span_of(pending::types),
                                  span_of(pending::messages),
                                  span_of(pending::tags),
                                  span_of(pending::pref_keys)};
  return tables;
}

names_report check_names(const engine::Registry& registry, const std::filesystem::path& data_dir,
                         const name_tables& t) {
  names_report r;
  const data_names data = scan_data(data_dir);
  r.problems = data.errors;
  auto carried = [&](std::string_view tag) {
    return data.tags.count(tag) > 0 || listed(t.assigned_tags, tag) || tag == kDefaultTag;
  };
  // A pending entry that resolves is reported too, so the list is emptied as receivers land.
  auto judge = [&](const char* kind, std::string_view name, bool ok,
                   std::span<const std::string_view> pending, const std::string& why) {
    // Of the four outcomes, only a name that resolves and isn't pending leaves no entry.
    const bool is_pending = listed(pending, name);
    if (ok && is_pending)
      r.problems.push_back(std::string(kind) + " \"" + std::string(name) +
                           "\" is on the pending list but now resolves: remove it from pending_names.h");
    else if (!ok && is_pending)
      r.pending.push_back(std::string(kind) + " " + std::string(name));
    else if (!ok)
      r.problems.push_back(std::string(kind) + " \"" + std::string(name) + "\": " + why);
  };
  for (std::string_view n : t.types)
    judge("type", n, registry.find(n) != nullptr, t.pending_types, "no registered component type");
  for (std::string_view n : t.messages)
    judge("message", n, registry.message_id(n) >= 0, t.pending_messages,
          "no registered type has this operation");
  for (std::string_view n : t.tags)
    judge("tag", n, carried(n), t.pending_tags, "no object or template in the data carries it");
  // Keys not marked as read, such as current_weapon, are passed over. stars_value1 is read but has
  // neither other flag, so it counts as pending if listed there and as a problem otherwise.
  for (const pref_key_use& k : t.pref_keys)
    if (k.read)
      judge("profile key", k.key, k.written || k.first_run_default, t.pending_pref_keys,
            "read but never written and without a first-run value");
  std::set<std::string, std::less<>> seen;
  for (const auto& [call, file] : data.calls) {
    // The insert fails for a repeat, so a call is judged once, with the first file in scan order,
    // scenes before templates. Names in the message table were already judged above.
    if (!seen.insert(call).second || listed(t.messages, call)) continue;
    const bool ok = registry.message_id(call) >= 0;
    if (ok && !listed(t.pending_messages, call)) continue;
    judge("message", call, ok, t.pending_messages, "called by a button in " + file + " but no type has it");
  }
  // unique removes only neighbouring duplicates, so the sort has to come first.
  std::sort(r.pending.begin(), r.pending.end());
  r.pending.erase(std::unique(r.pending.begin(), r.pending.end()), r.pending.end());
  return r;
}

std::vector<std::string> check_game_names(const engine::Registry& registry,
                                          const std::filesystem::path& data_dir) {
  names_report r = check_names(registry, data_dir, game_name_tables());
  std::cout << "pending names (" << r.pending.size() << ", receivers not built yet):\n";
  for (const std::string& p : r.pending) std::cout << "  " << p << '\n';
  // The member of a local struct would be copied on return without the explicit move.
  return std::move(r.problems);
}

}  // namespace game
