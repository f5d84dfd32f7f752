#include "engine/data/data_tree.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/data/data_files.h"
#include "engine/data/load_context.h"

namespace engine {

std::span<const DataNode> DataNode::elements() const {
  return is_array() ? std::span(v_.elements, size_) : std::span<const DataNode>();
}
std::span<const DataMember> DataNode::members() const {
  return is_object() ? std::span(v_.members, size_) : std::span<const DataMember>();
}

const DataNode* DataNode::find(std::string_view key) const {
  const auto m = members();
  if (m.size() <= 16) {  // most objects have a handful of keys: a scan beats the search
    for (const DataMember& e : m)
      if (e.key.size() == key.size() && e.key == key) return &e.value;
    return nullptr;
  }
  auto it = std::lower_bound(m.begin(), m.end(), key,
                             [](const DataMember& a, std::string_view k) { return a.key < k; });
  return it != m.end() && it->key == key ? &it->value : nullptr;
}

nlohmann::json DataNode::to_json() const {
  switch (kind_) {
    case Kind::null:
      return nullptr;
    case Kind::boolean:
      return v_.b;
    case Kind::integer:
      return v_.i;
    case Kind::unsigned_integer:
      return v_.u;
    case Kind::floating:
      return v_.d;
    case Kind::string:
      return std::string(text());
    case Kind::array: {
      nlohmann::json a = nlohmann::json::array();
      a.get_ref<nlohmann::json::array_t&>().reserve(size_);
      for (const DataNode& e : elements()) a.push_back(e.to_json());
      return a;
    }
    case Kind::object: {
      nlohmann::json o = nlohmann::json::object();
      for (const DataMember& m : members()) o.emplace(std::string(m.key), m.value.to_json());
      return o;
    }
  }
  return nullptr;
}

std::string describe_json(const DataNode& j) {
  return describe_json(j.to_json());
}

namespace {

// The JSON library's parse events, gathered into arena nodes. The members (or elements) of every open
// container wait on one shared stack and move into the arena, in one block, when the container closes.
class TreeBuilder {
 public:
  explicit TreeBuilder(std::pmr::memory_resource& arena) : arena_(arena) {}

  std::string error;
  DataNode root;

  bool null() { return value(DataNode()); }
  bool boolean(bool v) { return value(DataNode::of_bool(v)); }
  bool number_integer(std::int64_t v) { return value(DataNode::of_int(v)); }
  bool number_unsigned(std::uint64_t v) { return value(DataNode::of_unsigned(v)); }
  bool number_float(double v, const std::string&) { return value(DataNode::of_float(v)); }
  bool string(std::string& s) { return value(DataNode::of_string(copy(s))); }
  bool binary(nlohmann::json::binary_t&) { return false; }  // text has no binary values

  bool start_object(std::size_t) { return open(true); }
  bool key(std::string& k) {
    pending_.push_back({copy(k), DataNode()});
    return true;
  }
  bool end_object() {
    const std::size_t start = close();
    auto first = pending_.begin() + long(start);
    // As the library's map does: sorted by key, a repeated key keeping the last value written. Files
    // the tools write are sorted already.
    auto by_key = [](const DataMember& a, const DataMember& b) { return a.key < b.key; };
    if (!std::is_sorted(first, pending_.end(), by_key)) std::stable_sort(first, pending_.end(), by_key);
    auto out = first;
    for (auto it = first; it != pending_.end(); ++it) {
      if (out != first && std::prev(out)->key == it->key)
        std::prev(out)->value = it->value;
      else
        *out++ = *it;
    }
    const std::size_t n = std::size_t(out - first);
    auto* members = allocate<DataMember>(n);
    std::copy(first, out, members);
    pending_.resize(start);
    return value(DataNode::of_object({members, n}));
  }
  bool start_array(std::size_t) { return open(false); }
  bool end_array() {
    const std::size_t start = close();
    const std::size_t n = pending_.size() - start;
    auto* elements = allocate<DataNode>(n);
    for (std::size_t i = 0; i < n; ++i) elements[i] = pending_[start + i].value;
    pending_.resize(start);
    return value(DataNode::of_array({elements, n}));
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error = e.what();
    return false;
  }

 private:
  struct Open {
    std::size_t start;  // first of its entries in pending_
    bool object;
  };

  bool open(bool object) {
    if (!depth_.enter(error)) return false;
    open_.push_back({pending_.size(), object});
    return true;
  }
  std::size_t close() {
    depth_.leave();
    const std::size_t start = open_.back().start;
    open_.pop_back();
    return start;
  }
  // A finished value goes to the key waiting for it, to the end of the open array, or becomes the root.
  bool value(const DataNode& v) {
    if (open_.empty())
      root = v;
    else if (open_.back().object)
      pending_.back().value = v;
    else
      pending_.push_back({{}, v});
    return true;
  }

  std::string_view copy(const std::string& s) {
    if (s.empty()) return {};
    char* p = allocate<char>(s.size());
    std::memcpy(p, s.data(), s.size());
    return {p, s.size()};
  }
  template <class T>
  T* allocate(std::size_t n) {
    static_assert(std::is_trivially_destructible_v<T>, "the arena never runs destructors");
    if (n == 0) return nullptr;
    return static_cast<T*>(arena_.allocate(n * sizeof(T), alignof(T)));
  }

  std::pmr::memory_resource& arena_;
  std::vector<DataMember> pending_;
  std::vector<Open> open_;
  JsonDepth depth_;
};

}  // namespace

std::optional<DataTree> DataTree::parse(const std::string& text, std::string& why) {
  DataTree tree;
  // Nodes take about as many bytes as the text they come from; one first block holds most files.
  tree.arena_ =
      std::make_unique<std::pmr::monotonic_buffer_resource>(std::max<std::size_t>(text.size(), 1024));
  TreeBuilder builder(*tree.arena_);
  if (!nlohmann::json::sax_parse(text, &builder)) {
    why = builder.error.empty() ? "not valid JSON" : builder.error;
    return std::nullopt;
  }
  tree.root_ = builder.root;
  return tree;
}

}  // namespace engine
