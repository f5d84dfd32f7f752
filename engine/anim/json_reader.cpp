/*
 * Checked access to parsed JSON for animation data. A Node points at one value inside a document
 * owned elsewhere, so the document and the characters behind the file name must outlive it.
 * Reading starts at a root Node and goes down through field, optional_field and at, which extend
 * the path as they go. The typed readers test the stored kind before converting, and a mismatch
 * goes to fail, which throws with file, path and a short picture of the value. The two read
 * functions at the end produce the document.
 */
#include "engine/anim/json_reader.h"

#include <cmath>
#include <limits>

#include "engine/data/data_files.h"

namespace engine::anim_json {
namespace {

// Containers are reduced to their kind and size, and strings to 40 bytes, so an error stays one
// short line however large the value is. Numbers take the default branch.
std::string describe(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return v.empty() ? "an empty array" : "an array of " + std::to_string(v.size());
    case nlohmann::json::value_t::string: {
      std::string s = v.get<std::string>();
      if (s.size() > 40) s = s.substr(0, 40) + "...";
      return "\"" + s + "\"";
    }
    case nlohmann::json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    default:
      return v.dump();
  }
}

}  // namespace

void Node::fail(std::string_view expected) const {
  std::string msg(file_);
  msg += ": ";
  msg += path_.empty() ? "(root)" : path_;
  msg += ": expected ";
  msg += expected;
  msg += ", got ";
  msg += describe(*value_);
  throw AnimDataError(msg);
}

void Node::expect_object() const {
  if (!value_->is_object()) fail("an object");
}

// A missing key builds its own message because fail would describe the parent object, not the
// absence. The child path gains a dot except at the root: "keys" under "curve" becomes
// "curve.keys".
Node Node::field(std::string_view key) const {
  expect_object();
  auto it = value_->find(key);
  if (it == value_->end()) {
    std::string msg(file_);
    msg += ": ";
    msg += path_.empty() ? "(root)" : path_;
    msg += ": expected a field \"" + std::string(key) + "\"";
    throw AnimDataError(msg);
  }
  return Node(*it, file_, path_.empty() ? std::string(key) : path_ + "." + std::string(key));
}

// Only an absent key gives nullopt. A key holding null still yields a Node, so number_or and its
// siblings throw on it instead of using the fallback.
std::optional<Node> Node::optional_field(std::string_view key) const {
  expect_object();
  auto it = value_->find(key);
  if (it == value_->end()) return std::nullopt;
  return Node(*it, file_, path_.empty() ? std::string(key) : path_ + "." + std::string(key));
}

size_t Node::array_size() const {
  if (!value_->is_array()) fail("an array");
  return value_->size();
}

// The caller must keep index below array_size(), since the const operator[] of nlohmann::json does
// no bounds check.
Node Node::at(size_t index) const {
  return Node((*value_)[index], file_, path_ + "[" + std::to_string(index) + "]");
}

float Node::number() const {
  if (!value_->is_number()) fail("a number");
  double d = value_->get<double>();
  // Checked while still a double, because converting an out-of-range double to float is undefined.
  // 1e39 fails here, as a float ends near 3.4e38.
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
    fail("a finite number within the range of a float");
  return float(d);
}

float Node::number_or(std::string_view key, float fallback) const {
  auto f = optional_field(key);
  return f ? f->number() : fallback;
}

int Node::integer() const {
  if (!value_->is_number_integer()) fail("an integer");
  // Unsigned values are compared as uint64: read as signed, 18446744073709551615 would turn into
  // -1 and pass the range test.
  if (value_->is_number_unsigned()
          ? value_->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())
          : value_->get<std::int64_t>() < std::numeric_limits<int>::min() ||
                value_->get<std::int64_t>() > std::numeric_limits<int>::max())
    fail("an integer within the range of an int");
  return value_->get<int>();
}

bool Node::boolean() const {
  if (!value_->is_boolean()) fail("true or false");
  return value_->get<bool>();
}

bool Node::boolean_or(std::string_view key, bool fallback) const {
  auto f = optional_field(key);
  return f ? f->boolean() : fallback;
}

std::string Node::string() const {
  if (!value_->is_string()) fail("a string");
  return value_->get<std::string>();
}

std::string Node::string_or(std::string_view key, std::string fallback) const {
  auto f = optional_field(key);
  return f ? f->string() : fallback;
}

nlohmann::json read_file(const std::string& file_path, std::string_view label) {
  const std::string name(label.empty() ? std::string_view(file_path) : label);
  std::string why;
  auto text = read_data_file(file_path, why);
  if (!text) throw AnimDataError(name + ": (root): expected a readable file (" + why + ")");
  auto doc = parse_data_json(*text, why);
  if (!doc) throw AnimDataError(name + ": (root): expected valid JSON (" + why + ")");
  return std::move(*doc);
}

nlohmann::json read_data_folder_file(const std::filesystem::path& data_dir, const std::string& label) {
  std::string why;
  auto file = resolve_data_file(data_dir, label, why);
  if (!file) throw AnimDataError(label + ": (root): expected a readable file (" + why + ")");
  // Passing label keeps later messages on the name the caller used, not on the resolved path.
  return read_file(file->string(), label);
}

}  // namespace engine::anim_json
