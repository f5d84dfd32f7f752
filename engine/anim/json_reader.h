#pragma once
// Internal to engine/anim: a JSON value paired with where it came from, so every parse failure can
// name the file and the JSON path. Throws AnimDataError.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/anim/anim_error.h"

namespace engine::anim_json {

class Node {
 public:
  Node(const nlohmann::json& value, std::string_view file, std::string path)
      : value_(&value), file_(file), path_(std::move(path)) {}

  const nlohmann::json& value() const { return *value_; }
  const std::string& path() const { return path_; }
  std::string_view file() const { return file_; }

  // Required member of an object.
  Node field(std::string_view key) const;
  std::optional<Node> optional_field(std::string_view key) const;
  // Element of an array.
  Node at(size_t index) const;
  size_t array_size() const;  // fails unless an array

  void expect_object() const;
  float number() const;
  float number_or(std::string_view key, float fallback) const;
  int integer() const;
  bool boolean() const;
  bool boolean_or(std::string_view key, bool fallback) const;
  std::string string() const;
  std::string string_or(std::string_view key, std::string fallback) const;

  [[noreturn]] void fail(std::string_view expected) const;

 private:
  const nlohmann::json* value_;
  std::string_view file_;
  std::string path_;
};

// Parses a whole file; a missing or special file, one past the size or nesting limits, or bad syntax
// fails naming `label` (by default the file path).
nlohmann::json read_file(const std::string& file_path, std::string_view label = {});
// The same for `label`, a path inside `data_dir` that must stay inside it once links are followed.
nlohmann::json read_data_folder_file(const std::filesystem::path& data_dir, const std::string& label);

}  // namespace engine::anim_json
