/*
 * Moves field values between JSON and C++ objects, with the per-type work left to codecs. A field
 * accessor turns an owner pointer into a member pointer and hands it to its codec; struct and
 * array codecs recurse through the helpers here. A null destination travels down the same path, so
 * validation and loading share their checks. Problems are added to the LoadContext and reading
 * goes on, with success judged by its error count. Object references are queued in pending_refs
 * instead of being resolved on the spot.
 */
#include "engine/data/field_codec.h"

#include <algorithm>

#include "engine/data/data_tree.h"

namespace engine {

#define SKY_FIELD_CODEC(T) template const FieldCodec& field_codec<T>();
// Emits the definitions that the extern template declarations in field_list.h promise; a type
// missing from that list would fail to link when used as a field.
SKY_FIELD_SCALARS(SKY_FIELD_CODEC)
#undef SKY_FIELD_CODEC

void FieldAccessorBase::read(const nlohmann::json& j, void* owner, LoadContext& c) const {
  // A null owner must not reach member(), which would form a member address from it; null is
  // passed on to mean validate only.
  codec_->read_within(j, owner ? member(owner) : nullptr, c, min_, max_);
}
void FieldAccessorBase::read_node(const DataNode& j, void* owner, LoadContext& c) const {
  codec_->read_node_within(j, owner ? member(owner) : nullptr, c, min_, max_);
}

bool FieldCodec::read_node_within(const DataNode& j, void* out, LoadContext& c, double min,
                                  double max) const {
  // Fallback for codecs without a direct node path: the whole subtree is converted to JSON first.
  return read_within(j.to_json(), out, c, min, max);
}

nlohmann::json FieldAccessorBase::write(const void* owner, const SaveContext& c) const {
  nlohmann::json out;
  // member() takes a mutable pointer, but the codec receives the result as const, so the owner is
  // only read.
  codec_->write(member(const_cast<void*>(owner)), c, out);
  return out;
}

namespace {

// The field a key names; null (reported when unknown) for reserved and unknown keys.
// `what` and `of` name the fields in the message about an unknown key ("field", or "field of " and a type).
const FieldAccessorBase* field_for(std::string_view key,
                                   const std::vector<std::unique_ptr<FieldAccessorBase>>& fields,
                                   LoadContext& c, std::string_view what, std::string_view of,
                                   std::initializer_list<const char*> reserved) {
  if (std::find_if(reserved.begin(), reserved.end(), [&](const char* r) { return key == r; }) !=
      reserved.end())
    return nullptr;
  auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f->name() == key; });
  if (it != fields.end()) return it->get();
  c.error("unknown " + std::string(what) + std::string(of) + " \"" + std::string(key) + "\"");
  return nullptr;
}

}  // namespace

void read_fields(const nlohmann::json& j, const std::vector<std::unique_ptr<FieldAccessorBase>>& fields,
                 void* owner, LoadContext& c, const char* what, std::initializer_list<const char*> reserved) {
  for (const auto& [key, value] : j.items()) {
    // Held in a named local so that it lasts until the iteration ends, covering both the
    // unknown-key report and the field's own read.
    auto scope = c.key(key);
    if (const FieldAccessorBase* f = field_for(key, fields, c, what, {}, reserved)) f->read(value, owner, c);
  }
}

void read_node_fields(const DataNode& j, const std::vector<std::unique_ptr<FieldAccessorBase>>& fields,
                      void* owner, LoadContext& c, std::string_view what, std::string_view of,
                      std::initializer_list<const char*> reserved) {
  for (const DataMember& m : j.members()) {
    auto scope = c.key(m.key);
    if (const FieldAccessorBase* f = field_for(m.key, fields, c, what, of, reserved))
      f->read_node(m.value, owner, c);
  }
}

namespace codec_detail {

bool read_struct(const nlohmann::json& j, const Fields& fields, void* out, LoadContext& c) {
  // Compared at the end, so earlier errors don't count against this struct: entering with 2 and
  // leaving with 3 returns false, though the valid fields were still stored.
  const int before = c.error_count();
  if (!expect(j, j.is_object(), "an object", c)) return false;
  read_fields(j, fields, out, c, "field");
  return c.error_count() == before;
}

void write_struct(const Fields& fields, const void* v, const SaveContext& c, nlohmann::json& out) {
  // Set before the loop so that a struct without fields is written as {} and not null.
  out = nlohmann::json::object();
  for (const auto& f : fields) out[f->name()] = f->write(v, c);
}

bool read_array(const nlohmann::json& j, void* out, LoadContext& c, const FieldCodec& element,
                const ArrayOps& ops) {
  const int before = c.error_count();
  if (!expect(j, j.is_array(), "an array", c)) return false;
  // Replaces any previous contents. A bad element keeps its default and its position: [1, "x", 3]
  // read into a vector of int gives 1, 0, 3 and returns false.
  if (out) ops.assign(out, j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    auto s = c.index(i);
    element.read(j[i], out ? ops.at(out, i) : nullptr, c);
  }
  return c.error_count() == before;
}

void write_array(const void* v, const SaveContext& c, nlohmann::json& out, const FieldCodec& element,
                 const ArrayOps& ops) {
  out = nlohmann::json::array();
  void* vec = const_cast<void*>(v);
  // emplace_back appends a null and returns a reference to it, which the element codec fills in
  // place.
  for (size_t i = 0, n = ops.size(v); i < n; ++i) element.write(ops.at(vec, i), c, out.emplace_back());
}

size_t read_word(const nlohmann::json& j, std::span<const char* const> words, LoadContext& c) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    for (size_t i = 0; i < words.size(); ++i)
      if (s == words[i]) return i;
  }
  std::string expected = "one of";
  for (const char* word : words) expected += std::string(" \"") + word + "\"";
  c.error("expected " + expected + ", got " + describe_json(j));
  return words.size();
}

void write_word(const char* word, nlohmann::json& out) {
  out = word;
}

bool expect(const nlohmann::json& j, bool ok, const char* expected, LoadContext& c) {
  if (!ok) c.error(std::string("expected ") + expected + ", got " + describe_json(j));
  return ok;
}

std::string number_text(double v) {
  return nlohmann::json(v).dump();
}

void read_ref(const nlohmann::json& j, ObjectRef* out, LoadContext& c, const char* /*component*/) {
  if (j.is_null()) {
    if (out) out->reset();
    return;
  }
  if (!j.is_object() || !(j.contains("ref") || j.contains("template"))) {
    c.error("expected a reference {\"ref\": id} or {\"template\": name} or null, got " + describe_json(j));
    return;
  }
  // Checked before anything is stored or queued, so a misspelled extra key leaves the destination
  // untouched. "component" is accepted but its value is not examined.
  for (const auto& [k, v] : j.items())
    if (k != "ref" && k != "template" && k != "component") {
      c.error("unknown key \"" + k + "\" in a reference");
      return;
    }
  // Tested before "ref", so an object holding both is read as a template and its id is ignored.
  if (j.contains("template")) {
    const auto& t = j["template"];
    if (!t.is_string()) {
      c.error("expected a template name, got " + describe_json(t));
      return;
    }
    // Starts true so that a context without a resolver yields an empty reference and no error.
    bool ok = true;
    ObjectRef root = c.resolve_template ? c.resolve_template(t.get<std::string>(), ok) : ObjectRef();
    if (!ok) {
      c.error("unknown template \"" + t.get<std::string>() + "\"");
      return;
    }
    if (out) *out = root;
    return;
  }
  const auto& id = j["ref"];
  if (!id.is_string()) {
    c.error("expected an object id string, got " + describe_json(id));
    return;
  }
  const std::string s = id.get<std::string>();
  // Without an id set, any string is accepted here.
  if (c.ids && !c.ids->contains(s)) {
    c.error("reference to unknown id \"" + s + "\"");
    return;
  }
  // Stores the destination's address, so the object must not move or be destroyed until the
  // pending references have been processed.
  if (out) c.pending_refs.push_back({out, s});
}

bool from_node(const DataNode& j, ObjectRef* out, LoadContext& c) {
  if (j.is_null()) {
    if (out) out->reset();
    return true;
  }
  // Stricter than read_ref: {"ref": "a", "component": "T"} has two members, so it returns false
  // and the caller retries it as JSON.
  if (!j.is_object() || j.size() != 1 || j.members()[0].key != "ref" || !j.members()[0].value.is_string())
    return false;
  const std::string_view id = j.members()[0].value.text();
  // Returns without reporting, because the JSON retry reports the unknown id; an error here would
  // appear twice.
  if (c.ids && !c.ids->contains(id)) return false;
  if (out) c.pending_refs.push_back({out, std::string(id)});
  return true;
}

nlohmann::json write_ref(const ObjectRef& r, const SaveContext& c) {
  if (!r) return nullptr;
  // A template name takes precedence over an id; a reference with neither is written as null.
  if (c.template_name_of) {
    std::string t = c.template_name_of(r);
    if (!t.empty()) return {{"template", t}};
  }
  std::string id = c.id_of ? c.id_of(r) : std::string();
  if (id.empty()) return nullptr;
  return {{"ref", id}};
}

}  // namespace codec_detail
}  // namespace engine
