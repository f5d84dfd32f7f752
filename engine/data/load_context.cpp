/*
 * Prefixes each reported problem with its file and JSON path, and shortens JSON values for
 * messages.
 */
#include "engine/data/load_context.h"

namespace engine {

void LoadContext::error(const std::string& what) {
  if (!errors) return;
  std::string p = path();
  errors->push_back(file + ": " + (p.empty() ? "(root)" : p) + ": " + what);
}

std::string LoadContext::path() const {
  return !path_.empty() && path_[0] == '.' ? path_.substr(1) : path_;
}

std::string describe_json(const nlohmann::json& j) {
  std::string s = j.dump();
  if (s.size() <= 40) return s;
  if (j.is_object()) return "an object";
  if (j.is_array()) return "an array of " + std::to_string(j.size());
  // Cut to 37 bytes plus three dots, a long value also ends at 40.
  return s.substr(0, 37) + "...";
}

}  // namespace engine
