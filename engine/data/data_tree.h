#pragma once
// A parsed scene or template file held in one arena. A large scene is tens of thousands of small values;
// as a tree of separately allocated nodes it cost as much to free as to read. Here the nodes, keys and
// strings sit in a monotonic buffer released in one go, and values are reached without map lookups.
// The JSON library still does the parsing (through its event interface); field codecs get a library
// value made from a node when they read it.
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct DataMember;

// One JSON value. Objects keep one member per key, sorted by key, the last written winning, as the
// library's own document does, so every walk and message sees the same order.
class DataNode {
 public:
  enum class Kind : std::uint8_t {
    null,
    boolean,
    integer,
    unsigned_integer,
    floating,
    string,
    array,
    object
  };

  DataNode() = default;
  static DataNode of_bool(bool v) { return {Kind::boolean, 0, {.b = v}}; }
  static DataNode of_int(std::int64_t v) { return {Kind::integer, 0, {.i = v}}; }
  static DataNode of_unsigned(std::uint64_t v) { return {Kind::unsigned_integer, 0, {.u = v}}; }
  static DataNode of_float(double v) { return {Kind::floating, 0, {.d = v}}; }
  static DataNode of_string(std::string_view arena_text) {
    return {Kind::string, std::uint32_t(arena_text.size()), {.s = arena_text.data()}};
  }
  static DataNode of_array(std::span<const DataNode> arena_elements) {
    return {Kind::array, std::uint32_t(arena_elements.size()), {.elements = arena_elements.data()}};
  }
  static DataNode of_object(std::span<const DataMember> arena_members) {
    return {Kind::object, std::uint32_t(arena_members.size()), {.members = arena_members.data()}};
  }

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::null; }
  bool is_string() const { return kind_ == Kind::string; }
  bool is_array() const { return kind_ == Kind::array; }
  bool is_object() const { return kind_ == Kind::object; }

  // Elements of an array or members of an object; 0 for anything else.
  std::size_t size() const { return is_array() || is_object() ? size_ : 0; }
  std::span<const DataNode> elements() const;
  std::span<const DataMember> members() const;
  const DataNode& operator[](std::size_t i) const { return elements()[i]; }
  // The member named `key` of an object; null when there is none or this is not an object.
  const DataNode* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  std::string_view text() const { return is_string() ? std::string_view(v_.s, size_) : std::string_view(); }
  // The stored value of a node of that kind (anything for another kind).
  bool boolean() const { return v_.b; }
  std::int64_t integer() const { return v_.i; }
  std::uint64_t unsigned_integer() const { return v_.u; }
  double floating() const { return v_.d; }

  // The same value as a JSON library document (allocates; for codecs, messages and tools).
  nlohmann::json to_json() const;

 private:
  union Value {
    bool b;
    std::int64_t i;
    std::uint64_t u;
    double d;
    const char* s;
    const DataNode* elements;
    const DataMember* members;
  };
  DataNode(Kind kind, std::uint32_t size, Value v) : kind_(kind), size_(size), v_(v) {}

  Kind kind_ = Kind::null;
  std::uint32_t size_ = 0;  // string bytes, array elements or object members
  Value v_{};
};

struct DataMember {
  std::string_view key;
  DataNode value;
};

class DataTree {
 public:
  // Parses JSON text, refusing nesting deeper than max_json_depth; every error the JSON library raises
  // comes back in `why`, word for word as parse_data_json gives it.
  static std::optional<DataTree> parse(const std::string& text, std::string& why);

  const DataNode& root() const { return root_; }

 private:
  DataTree() = default;
  std::unique_ptr<std::pmr::monotonic_buffer_resource> arena_;
  DataNode root_;
};

// Describes a value briefly for error messages, as describe_json does.
std::string describe_json(const DataNode& j);

}  // namespace engine
