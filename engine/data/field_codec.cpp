#include "engine/data/field_codec.h"

#include <algorithm>

namespace engine {

void read_fields(const nlohmann::json& j, const std::vector<std::unique_ptr<FieldAccessorBase>>& fields,
                 void* owner, LoadContext& c, const char* what, std::initializer_list<const char*> reserved) {
  for (const auto& [key, value] : j.items()) {
    if (std::find_if(reserved.begin(), reserved.end(), [&](const char* r) { return key == r; }) !=
        reserved.end())
      continue;
    auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f->name() == key; });
    auto scope = c.key(key);
    if (it == fields.end()) {
      c.error(std::string("unknown ") + what + " \"" + key + "\"");
      continue;
    }
    (*it)->read(value, owner, c);
  }
}

namespace codec_detail {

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
  for (const auto& [k, v] : j.items())
    if (k != "ref" && k != "template" && k != "component") {
      c.error("unknown key \"" + k + "\" in a reference");
      return;
    }
  if (j.contains("template")) {
    const auto& t = j["template"];
    if (!t.is_string()) {
      c.error("expected a template name, got " + describe_json(t));
      return;
    }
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
  if (c.ids && !c.ids->contains(s)) {
    c.error("reference to unknown id \"" + s + "\"");
    return;
  }
  if (out) c.pending_refs.push_back({out, s});
}

nlohmann::json write_ref(const ObjectRef& r, const SaveContext& c) {
  if (!r) return nullptr;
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
