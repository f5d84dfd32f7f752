/*
 * Reads a language's word file into a list ordered by key_names. Trouble with the file as a whole,
 * such as bad JSON or no "words" object, ends load_table at once, while faults in single keys are
 * gathered and thrown together. check_tables runs the same loader over the nine names and keeps
 * only the problems, so a check and a real load apply the same rules.
 */
#include "game/localisation/word_table_file.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/data/data_files.h"
#include "engine/data/scene_loader.h"
#include "game/localisation/word_keys.h"

namespace game::words {

std::filesystem::path table_file(std::string_view table) {
  return std::filesystem::path("i18n") / (std::string(table) + ".json");
}

std::vector<std::string> load_table(const std::filesystem::path& data_dir, std::string_view table) {
  const std::string label = table_file(table).generic_string();
  auto fail = [&label](const std::string& why) { return engine::DataError({label + ": " + why}); };
  std::string why;
  const auto file = engine::resolve_data_file(data_dir, table_file(table), why);
  if (!file) throw fail(why);
  const auto text = engine::read_data_file(*file, why);
  if (!text) throw fail(why);
  const auto doc = engine::parse_data_json(*text, why);
  if (!doc) throw fail(why);
  // The tests run left to right, so "words" is looked up only once the document is known to be an
  // object that has it.
  if (!doc->is_object() || !doc->contains("words") || !(*doc)["words"].is_object())
    throw fail("needs an object \"words\" giving every word key its text");

  const nlohmann::json& given = (*doc)["words"];
  std::vector<std::string> problems;
  std::vector<std::string> out;
  out.reserve(count);
  for (std::string_view key : key_names) {
    const auto it = given.find(key);
    if (it == given.end()) {
      problems.push_back(label + ": word key \"" + std::string(key) + "\" is missing");
    } else if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
      problems.push_back(label + ": word key \"" + std::string(key) + "\" needs a non-empty text");
    }
    // A bad key still takes its slot, which keeps positions equal to key numbers; such a list is
    // never returned, because the recorded problem makes the function throw below.
    out.push_back(it != given.end() && it->is_string() ? it->get<std::string>() : std::string());
  }
  // A key the game does not have is most likely a misspelt one whose real key is then missing.
  for (const auto& [key, value] : given.items())
    if (std::find(key_names.begin(), key_names.end(), key) == key_names.end())
      problems.push_back(label + ": \"" + key + "\" is not a word key");
  // One bad key rejects the whole table, so the caller never gets a mix of good and blank words.
  if (!problems.empty()) throw engine::DataError(std::move(problems));
  return out;
}

std::vector<std::string> check_tables(const std::filesystem::path& data_dir) {
  std::vector<std::string> problems;
  for (std::string_view table : table_names) {
    try {
      // The words are dropped, as only a throw matters here; catching inside the loop lets the
      // remaining tables be checked after a bad one.
      load_table(data_dir, table);
    } catch (const engine::DataError& e) {
      problems.insert(problems.end(), e.problems().begin(), e.problems().end());
    }
  }
  return problems;
}

}  // namespace game::words
