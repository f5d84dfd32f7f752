#include "engine/data/scene_loader.h"

#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/load_context.h"
#include "engine/data/type_registry.h"

namespace engine {

using nlohmann::json;

namespace {

std::string join_problems(const std::vector<std::string>& p) {
  std::string s;
  for (const auto& l : p) s += l + "\n";
  if (!s.empty()) s.pop_back();
  return s;
}

constexpr const char* kObjectKeys[] = {"id",       "name",       "tag",        "layer",
                                       "active",   "position",   "rotation",   "scale",
                                       "template", "keep_alive", "components", "children"};

bool is_object_key(const std::string& k) {
  for (const char* o : kObjectKeys)
    if (k == o) return true;
  return false;
}

// Reads (validating) or builds one object tree. In validation mode world is null.
class ObjectReader {
 public:
  ObjectReader(const Registry& reg, const DataLoader& loader, LoadContext& c, World* world)
      : reg_(reg), loader_(loader), c_(c), world_(world) {}

  std::unordered_map<std::string, ObjectRef> ids;

  GameObject* object(const json& j, Transform* parent) {
    if (!j.is_object()) {
      c_.error("expected an object, got " + describe_json(j));
      return nullptr;
    }
    for (const auto& [k, v] : j.items())
      if (!is_object_key(k)) {
        auto s = c_.key(k);
        c_.error("unknown key \"" + k +
                 "\" (an object has id, name, tag, layer, active, position, rotation, "
                 "scale, template, keep_alive, components, children)");
      }

    GameObject* obj = nullptr;
    if (j.contains("template")) {
      auto s = c_.key("template");
      const json& t = j["template"];
      if (!t.is_string()) {
        c_.error("expected a template name, got " + describe_json(t));
      } else if (world_) {
        GameObject* proto = world_->template_root(t.get<std::string>());
        if (!proto)
          c_.error("template \"" + t.get<std::string>() + "\" could not be loaded");
        else {
          obj = &world_->instantiate(*proto, parent);
          obj->transform().set_local_position(proto->transform().local_position());
          obj->transform().set_local_rotation(proto->transform().local_rotation());
        }
      } else if (!std::filesystem::exists(loader_.template_path(t.get<std::string>()))) {
        c_.error("unknown template \"" + t.get<std::string>() + "\" (no file " +
                 loader_.template_path(t.get<std::string>()).lexically_relative(loader_.data_dir()).string() +
                 ")");
      }
    }
    if (world_ && !obj) obj = &world_->create_object("GameObject", parent);

    read_props(j, obj);
    components(j, obj);
    if (j.contains("children")) {
      auto s = c_.key("children");
      const json& ch = j["children"];
      if (!ch.is_array()) {
        c_.error("expected an array of objects, got " + describe_json(ch));
      } else {
        for (size_t i = 0; i < ch.size(); ++i) {
          auto si = c_.index(i);
          object(ch[i], obj ? &obj->transform() : nullptr);
        }
      }
    }
    return obj;
  }

 private:
  template <class T>
  bool read(const json& j, const char* key, T* out) {
    if (!j.contains(key)) return false;
    auto s = c_.key(key);
    const int before = c_.error_count();
    T tmp{};
    Codec<T>::read(j[key], &tmp, c_);
    if (c_.error_count() != before) return false;
    *out = tmp;
    return true;
  }

  void read_props(const json& j, GameObject* obj) {
    std::string str;
    int layer = 0;
    bool flag = false;
    vec3 v;
    quat q;
    if (read(j, "id", &str) && obj) world_->set_data_id(*obj, str);
    if (read(j, "name", &str) && obj) obj->set_name(str);
    if (read(j, "tag", &str) && obj) obj->set_tag(str);
    if (read(j, "layer", &layer)) {
      if (layer < 0 || layer > 31) {
        auto s = c_.key("layer");
        c_.error("expected a layer from 0 to 31, got " + std::to_string(layer));
      } else if (obj) {
        obj->set_layer(layer);
      }
    }
    if (read(j, "position", &v) && obj) obj->transform().set_local_position(v);
    if (read(j, "rotation", &q) && obj) obj->transform().set_local_rotation(q);
    if (read(j, "scale", &v) && obj) obj->transform().set_local_scale(v);
    if (read(j, "active", &flag) && obj) obj->set_active(flag);
    if (read(j, "keep_alive", &flag) && obj && flag) world_->keep_alive(*obj);
    if (obj && !obj->data_id().empty()) ids[obj->data_id()] = obj->ref();
  }

  void components(const json& j, GameObject* obj) {
    if (!j.contains("components")) return;
    auto s = c_.key("components");
    const json& list = j["components"];
    if (!list.is_array()) {
      c_.error("expected an array of components, got " + describe_json(list));
      return;
    }
    std::unordered_set<const Component*> overridden;
    for (size_t i = 0; i < list.size(); ++i) {
      auto si = c_.index(i);
      const json& cj = list[i];
      if (!cj.is_object()) {
        c_.error("expected a component object {\"type\": ...}, got " + describe_json(cj));
        continue;
      }
      if (!cj.contains("type") || !cj["type"].is_string()) {
        c_.error("expected a \"type\" string naming the component type");
        continue;
      }
      const std::string type_name = cj["type"].get<std::string>();
      const TypeInfoBase* type = reg_.find(type_name);
      if (!type) {
        auto st = c_.key("type");
        c_.error("unknown component type \"" + type_name + "\"");
        continue;
      }
      Component* comp = nullptr;
      if (obj) {
        // A component of a type the template already has overrides its fields.
        for (const auto& existing : obj->components())
          if (&existing->type() == type && !overridden.contains(existing.get())) {
            comp = existing.get();
            break;
          }
        if (!comp) comp = &world_->add_component(*obj, *type);
        overridden.insert(comp);
      }
      bool enabled = true;
      if (read(cj, "enabled", &enabled) && comp) comp->set_enabled(enabled);
      read_fields(cj, type->fields(), comp, c_, ("field of " + type_name).c_str(), {"type", "enabled"});
    }
  }

  const Registry& reg_;
  const DataLoader& loader_;
  LoadContext& c_;
  World* world_;
};

void collect_ids(const json& j, LoadContext& c, std::unordered_map<std::string, std::string>& seen) {
  if (!j.is_object()) return;
  if (j.contains("id")) {
    auto s = c.key("id");
    if (j["id"].is_string()) {
      const std::string id = j["id"].get<std::string>();
      auto [it, fresh] = seen.emplace(id, c.path());
      if (!fresh) c.error("duplicate id \"" + id + "\" (first used at " + it->second + ")");
    }
  }
  if (j.contains("children") && j["children"].is_array()) {
    auto s = c.key("children");
    for (size_t i = 0; i < j["children"].size(); ++i) {
      auto si = c.index(i);
      collect_ids(j["children"][i], c, seen);
    }
  }
}

}  // namespace

DataError::DataError(std::vector<std::string> problems)
    : std::runtime_error(join_problems(problems)), problems_(std::move(problems)) {}

DataLoader::DataLoader(const Registry& registry, std::filesystem::path data_dir)
    : registry_(registry), data_dir_(std::move(data_dir)) {}

std::filesystem::path DataLoader::scene_path(const std::string& name) const {
  return data_dir_ / "scenes" / (name + ".json");
}
std::filesystem::path DataLoader::template_path(const std::string& name) const {
  return data_dir_ / "templates" / (name + ".json");
}

namespace {
bool safe_name(const std::string& n) {
  if (n.empty() || n.size() > 128) return false;
  for (char ch : n)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '/')) return false;
  return n.find("..") == std::string::npos && n.front() != '/';
}

std::optional<std::string> read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

ParsedFile DataLoader::parse_scene(const std::string& name, std::atomic<float>* progress) const {
  auto set = [&](float v) {
    if (progress) progress->store(v);
  };
  set(0.f);
  if (!safe_name(name)) {
    ParsedFile f{name, "scenes/" + name + ".json", DataKind::scene, {}, {}};
    f.errors.push_back("scene name \"" + name + "\" is not a valid name");
    return f;
  }
  const std::string label = "scenes/" + name + ".json";
  auto text = read_file(scene_path(name));
  if (!text) {
    ParsedFile f{name, label, DataKind::scene, {}, {}};
    f.errors.push_back(label + ": cannot read the file (no scene named \"" + name + "\")");
    return f;
  }
  set(0.3f);
  ParsedFile f = parse_text(label, *text, DataKind::scene);
  f.name = name;
  if (f.ok()) set(0.9f);
  return f;
}

ParsedFile DataLoader::parse_template(const std::string& name) const {
  const std::string label = "templates/" + name + ".json";
  if (!safe_name(name))
    return {name, label, DataKind::template_file, {}, {"template name \"" + name + "\" is not valid"}};
  auto text = read_file(template_path(name));
  if (!text)
    return {name,
            label,
            DataKind::template_file,
            {},
            {label + ": cannot read the file (no template \"" + name + "\")"}};
  ParsedFile f = parse_text(label, *text, DataKind::template_file);
  f.name = name;
  return f;
}

ParsedFile DataLoader::parse_text(std::string label, const std::string& text, DataKind kind) const {
  ParsedFile f;
  f.label = std::move(label);
  f.kind = kind;
  try {
    f.doc = json::parse(text);
  } catch (const json::parse_error& e) {
    f.errors.push_back(f.label + ": not valid JSON: " + e.what());
    return f;
  }
  validate(f);
  return f;
}

void DataLoader::validate(ParsedFile& f) const {
  LoadContext c;
  c.file = f.label;
  c.errors = &f.errors;
  const json& d = f.doc;
  if (!d.is_object()) {
    c.error("expected an object with \"objects\"");
    return;
  }
  for (const auto& [k, v] : d.items())
    if (k != "objects" && !(k == "render" && f.kind == DataKind::scene)) {
      auto s = c.key(k);
      c.error(f.kind == DataKind::scene ? "unknown key (a scene has \"objects\" and \"render\")"
                                        : "unknown key (a template has \"objects\" with one root)");
    }
  if (!d.contains("objects") || !d["objects"].is_array()) {
    c.error("expected \"objects\": an array of objects");
    return;
  }
  const json& objs = d["objects"];
  if (f.kind == DataKind::template_file && objs.size() != 1) {
    auto s = c.key("objects");
    c.error("expected exactly one root object in a template, got " + std::to_string(objs.size()));
  }
  std::unordered_map<std::string, std::string> seen;
  {
    auto s = c.key("objects");
    for (size_t i = 0; i < objs.size(); ++i) {
      auto si = c.index(i);
      collect_ids(objs[i], c, seen);
    }
  }
  std::unordered_set<std::string> ids;
  for (const auto& [id, where] : seen) ids.insert(id);
  c.ids = &ids;
  c.resolve_template = [this](const std::string& name, bool& ok) {
    ok = safe_name(name) && std::filesystem::exists(template_path(name));
    return ObjectRef();
  };
  if (d.contains("render")) {
    auto s = c.key("render");
    Codec<RenderSettings>::read(d["render"], nullptr, c);
  }
  ObjectReader reader(registry_, *this, c, nullptr);
  auto s = c.key("objects");
  for (size_t i = 0; i < objs.size(); ++i) {
    auto si = c.index(i);
    reader.object(objs[i], nullptr);
  }
}

std::vector<GameObject*> DataLoader::build(World& world, const ParsedFile& f) const {
  if (!f.ok()) throw DataError(f.errors);
  std::vector<std::string> errors;
  LoadContext c;
  c.file = f.label;
  c.errors = &errors;
  c.world = &world;
  c.resolve_template = [&world](const std::string& name, bool& ok) {
    GameObject* root = world.template_root(name);
    ok = root != nullptr;
    return root ? root->ref() : ObjectRef();
  };
  world.begin_build();
  struct BuildGuard {
    World& w;
    bool finished = false;
    ~BuildGuard() {
      if (!finished) w.abort_build();
    }
  } guard{world};
  std::vector<GameObject*> roots;
  ObjectReader reader(registry_, *this, c, &world);
  if (f.kind == DataKind::scene && f.doc.contains("render")) {
    auto s = c.key("render");
    Codec<RenderSettings>::read(f.doc["render"], &world.render_settings(), c);
  }
  {
    auto s = c.key("objects");
    const json& objs = f.doc["objects"];
    for (size_t i = 0; i < objs.size(); ++i) {
      auto si = c.index(i);
      if (GameObject* o = reader.object(objs[i], nullptr)) roots.push_back(o);
    }
  }
  for (const PendingRef& p : c.pending_refs) {
    auto it = reader.ids.find(p.id);
    *p.slot = it == reader.ids.end() ? ObjectRef() : it->second;
  }
  if (f.kind == DataKind::template_file)
    for (GameObject* r : roots) world.mark_prototype(*r);
  if (!errors.empty()) {
    for (GameObject* r : roots) world.destroy(*r);
    throw DataError(errors);
  }
  guard.finished = true;
  world.end_build(roots);
  return roots;
}

std::vector<std::string> DataLoader::check_all() const {
  std::vector<std::string> problems;
  auto scan = [&](const char* folder, DataKind kind) {
    const auto dir = data_dir_ / folder;
    if (!std::filesystem::is_directory(dir)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
      std::string name = p.lexically_relative(dir).replace_extension().generic_string();
      ParsedFile f = kind == DataKind::scene ? parse_scene(name) : parse_template(name);
      problems.insert(problems.end(), f.errors.begin(), f.errors.end());
    }
  };
  scan("scenes", DataKind::scene);
  scan("templates", DataKind::template_file);
  return problems;
}

json DataLoader::save(World& world, const std::vector<GameObject*>& roots) const {
  std::unordered_map<const GameObject*, std::string> ids;
  std::unordered_set<std::string> used;
  int counter = 0;
  std::function<void(GameObject&)> assign = [&](GameObject& o) {
    std::string id = o.data_id();
    if (id.empty() || used.contains(id)) {
      do id = "o" + std::to_string(++counter);
      while (used.contains(id));
    }
    used.insert(id);
    ids[&o] = id;
    for (GameObject* ch : o.transform().children()) assign(*ch);
  };
  for (GameObject* r : roots) assign(*r);

  SaveContext sc;
  sc.id_of = [&](const ObjectRef& r) {
    auto it = ids.find(r.get());
    return it == ids.end() ? std::string() : it->second;
  };
  sc.template_name_of = [&](const ObjectRef& r) {
    GameObject* o = r.get();
    return o && o->is_prototype() ? world.template_name_of(*o) : std::string();
  };
  std::function<json(GameObject&)> write = [&](GameObject& o) {
    json j;
    j["id"] = ids[&o];
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["active"] = o.active_self();
    j["position"] = Codec<vec3>::write(o.transform().local_position(), sc);
    j["rotation"] = Codec<quat>::write(o.transform().local_rotation(), sc);
    j["scale"] = Codec<vec3>::write(o.transform().local_scale(), sc);
    if (o.keep_alive()) j["keep_alive"] = true;
    json comps = json::array();
    for (const auto& c : o.components()) {
      if (c->is_destroyed()) continue;
      json cj;
      cj["type"] = c->type().name();
      cj["enabled"] = c->enabled();
      for (const auto& f : c->type().fields()) cj[f->name()] = f->write(c.get(), sc);
      comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    json kids = json::array();
    for (GameObject* ch : o.transform().children()) kids.push_back(write(*ch));
    j["children"] = std::move(kids);
    return j;
  };
  json objs = json::array();
  for (GameObject* r : roots) objs.push_back(write(*r));
  json doc;
  doc["objects"] = std::move(objs);
  doc["render"] = Codec<RenderSettings>::write(world.render_settings(), sc);
  return doc;
}

}  // namespace engine
