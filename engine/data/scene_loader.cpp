/*
 * Turns scene and template JSON into checked trees, builds those trees into a world, and writes
 * live objects back as JSON. Checking and building run the same ObjectReader: without a world it
 * just reports problems, with one it also creates objects. Parsing a file collects the templates
 * it names, and check_uses then follows them through a mutex-guarded map of templates parsed so
 * far. build refuses a file that still has errors, and resolves references between objects after
 * the whole tree exists. save runs in two passes for the same reason: ids first, then the objects
 * that refer to them.
 */
#include "engine/data/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/data_files.h"
#include "engine/data/data_tree.h"
#include "engine/data/field_codec.h"
#include "engine/data/load_context.h"
#include "engine/data/type_registry.h"

namespace engine {

using nlohmann::json;

namespace {

std::string join_problems(const std::vector<std::string>& p) {
  std::string s;
  for (const auto& l : p) s += l + "\n";
  // Drops the newline after the last problem, so {"a", "b"} gives "a\nb". The test matters because
  // pop_back on an empty string is undefined.
  if (!s.empty()) s.pop_back();
  return s;
}

constexpr std::string_view kObjectKeys[] = {"id",       "name",       "tag",        "layer",
                                            "active",   "position",   "rotation",   "scale",
                                            "template", "keep_alive", "components", "children"};

// Positions in kObjectKeys.
enum ObjectKey {
  kId,
  kName,
  kTag,
  kLayer,
  kActive,
  kPosition,
  kRotation,
  kScale,
  kTemplate,
  kKeepAlive,
  kComponents,
  kChildren
};
// The enum values index kObjectKeys, so a new key needs the same position in both lists. This
// catches a differing count, not a differing order.
static_assert(std::size(kObjectKeys) == kChildren + 1, "one position for each object key");

// The values of an object's keys, found in one pass over its members.
struct ObjectKeys {
  // Null for a key the object does not have. The pointers lead into the file's tree and last as
  // long as it does.
  const DataNode* at[std::size(kObjectKeys)] = {};
  const DataNode* operator[](ObjectKey k) const { return at[k]; }
};

// Reads (validating) or builds one object tree. In validation mode world is null.
class ObjectReader {
 public:
  ObjectReader(const Registry& reg, LoadContext& c, World* world) : reg_(reg), c_(c), world_(world) {}

  // Building: filled by read_props as objects are made. build looks pending references up here
  // afterwards, so a reference may name an object that comes later in the file.
  std::unordered_map<std::string, ObjectRef> ids;
  // Validation: every template named as an object.
  std::function<void(const std::string& name)> on_template;

  // Reads one object, then its children by recursion. The result is null in validation even for a
  // good object, and in both modes when the node is refused, so callers must test it.
  GameObject* object(const DataNode& j, Transform* parent) {
    // One reader serves a whole file, so this counts nested objects too. The first object over the
    // limit reports the problem; those after it return silently, which keeps one oversized file
    // from flooding the list.
    if (++objects_ > max_objects_per_file) {
      if (objects_ == max_objects_per_file + 1)
        c_.error("more than " + std::to_string(max_objects_per_file) + " objects in one file");
      return nullptr;
    }
    if (!j.is_object()) {
      c_.error("expected an object, got " + describe_json(j));
      return nullptr;
    }
    ObjectKeys keys;
    for (const DataMember& m : j.members()) {
      const auto* k = std::find(std::begin(kObjectKeys), std::end(kObjectKeys), m.key);
      if (k != std::end(kObjectKeys)) {
        keys.at[k - std::begin(kObjectKeys)] = &m.value;
        continue;
      }
      auto s = c_.key(m.key);
      c_.error("unknown key \"" + std::string(m.key) +
               "\" (an object has id, name, tag, layer, active, position, rotation, "
               "scale, template, keep_alive, components, children)");
    }

    GameObject* obj = nullptr;
    if (const DataNode* t = keys[kTemplate]) {
      auto s = c_.key("template");
      if (!t->is_string()) {
        c_.error("expected a template name, got " + describe_json(*t));
      } else if (world_) {
        const std::string name(t->text());
        GameObject* proto = world_->template_root(name);
        if (!proto)
          c_.error("template \"" + name + "\" could not be loaded");
        else {
          obj = &world_->instantiate(*proto, parent);
          // The instance starts from the template's local transform, as written; the file may override it.
          obj->transform().set_local_position(proto->transform().local_position());
          obj->transform().set_local_rotation(proto->transform().local_rotation());
          obj->transform().set_local_scale(proto->transform().local_scale());
        }
      } else if (on_template) {
        // Runs while the "template" scope is open, so the callback sees a path such as
        // objects[0].template.
        on_template(std::string(t->text()));
      }
    }
    // Also reached when the template could not be loaded: a plain object stands in, so the
    // remaining keys, components and children are still read and their problems listed.
    if (world_ && !obj) obj = &world_->create_object("GameObject", parent);

    // Properties come after the instance exists and has the template's transform, so values
    // written in the file win over the template's.
    read_props(keys, obj);
    components(keys[kComponents], obj);
    if (const DataNode* ch = keys[kChildren]) {
      auto s = c_.key("children");
      if (!ch->is_array()) {
        c_.error("expected an array of objects, got " + describe_json(*ch));
      } else {
        for (size_t i = 0; i < ch->size(); ++i) {
          auto si = c_.index(i);
          object((*ch)[i], obj ? &obj->transform() : nullptr);
        }
      }
    }
    return obj;
  }

 private:
  // The value `v` of `key` (absent when null) into `out`; false, leaving `out`, when absent or refused.
  template <class T>
  bool read(const DataNode* v, const char* key, T* out) {
    if (!v) return false;
    auto s = c_.key(key);
    // Codecs report through the context and not by a return value, so success is judged by the
    // count staying the same. It is taken before either conversion runs.
    const int before = c_.error_count();
    // Conversion goes into a temporary, so a value that is refused halfway leaves `out` as it was.
    T tmp{};
    if (codec_detail::from_node(*v, &tmp, c_)) {
      *out = std::move(tmp);
      return true;
    }
    // The direct conversion did not take the node, so the value goes the slower way, through a
    // copy as a JSON library value.
    Codec<T>::read(v->to_json(), &tmp, c_);
    if (c_.error_count() != before) return false;
    *out = tmp;
    return true;
  }

  void read_props(const ObjectKeys& j, GameObject* obj) {
    // These are reused from key to key. That works because each is used only after its own read
    // succeeded; without that test a missing "tag" would take the text of "name".
    std::string str;
    int layer = 0;
    bool flag = false;
    vec3 v;
    quat q;
    if (read(j[kId], "id", &str) && obj) world_->set_data_id(*obj, str);
    if (read(j[kName], "name", &str) && obj) obj->set_name(str);
    if (read(j[kTag], "tag", &str) && obj) obj->set_tag(str);
    if (read(j[kLayer], "layer", &layer)) {
      // The codec accepts any integer it can convert, so the range is checked here; 0 and 31 both
      // pass. The scope is opened again because read has already closed its own.
      if (layer < 0 || layer > 31) {
        auto s = c_.key("layer");
        c_.error("expected a layer from 0 to 31, got " + std::to_string(layer));
      } else if (obj) {
        obj->set_layer(layer);
      }
    }
    if (read(j[kPosition], "position", &v) && obj) obj->transform().set_local_position(v);
    if (read(j[kRotation], "rotation", &q) && obj) obj->transform().set_local_rotation(q);
    if (read(j[kScale], "scale", &v)) {
      // The limit itself passes, with either sign. The message spells the range out as text, so it
      // has to be kept in step with max_abs_scale.
      if (std::abs(v.x) > max_abs_scale || std::abs(v.y) > max_abs_scale || std::abs(v.z) > max_abs_scale) {
        auto s = c_.key("scale");
        c_.error("expected a scale from -1e5 to 1e5 on each axis, got " + describe_json(*j[kScale]));
      } else if (obj) {
        obj->transform().set_local_scale(v);
      }
    }
    if (read(j[kActive], "active", &flag) && obj) obj->set_active(flag);
    // False is accepted but changes nothing; it does not undo a keep_alive set elsewhere.
    if (read(j[kKeepAlive], "keep_alive", &flag) && obj && flag) world_->keep_alive(*obj);
    // The id is taken from the object because `str` may hold the name or the tag by now.
    if (obj && !obj->data_id().empty()) ids[obj->data_id()] = obj->ref();
  }

  // Reads the component list. In validation `obj` is null, so no component is looked up or added,
  // but types and fields are still checked. A bad entry is reported and skipped, and the next one
  // is read.
  void components(const DataNode* found, GameObject* obj) {
    if (!found) return;
    auto s = c_.key("components");
    const DataNode& list = *found;
    if (!list.is_array()) {
      c_.error("expected an array of components, got " + describe_json(list));
      return;
    }
    // Components this list has already claimed, whether overridden or newly added. If the template
    // has one component of a type and the file lists two, the first entry overrides it and the
    // second, finding it claimed, adds another. Without this both entries would write to the same
    // component.
    std::vector<const Component*> overridden;  // a handful at most
    for (size_t i = 0; i < list.size(); ++i) {
      auto si = c_.index(i);
      const DataNode& cj = list[i];
      if (!cj.is_object()) {
        c_.error("expected a component object {\"type\": ...}, got " + describe_json(cj));
        continue;
      }
      const DataNode* type_node = cj.find("type");
      if (!type_node || !type_node->is_string()) {
        c_.error("expected a \"type\" string naming the component type");
        continue;
      }
      const std::string_view type_name = type_node->text();
      const TypeInfoBase* type = reg_.find(type_name);
      if (!type) {
        auto st = c_.key("type");
        c_.error("unknown component type \"" + std::string(type_name) + "\"");
        continue;
      }
      Component* comp = nullptr;
      if (obj) {
        // A component of a type the template already has overrides its fields.
        for (const auto& existing : obj->components())
          if (&existing->type() == type &&
              std::find(overridden.begin(), overridden.end(), existing.get()) == overridden.end()) {
            comp = existing.get();
            break;
          }
        if (!comp) comp = &world_->add_component(*obj, *type);
        overridden.push_back(comp);
      }
      bool enabled = true;
      // Without an "enabled" key the component keeps the state it has, which for an override is
      // the one from the template.
      if (read(cj.find("enabled"), "enabled", &enabled) && comp) comp->set_enabled(enabled);
      read_node_fields(cj, type->fields(), comp, c_, "field of ", type_name, {"type", "enabled"});
    }
  }

  const Registry& reg_;
  LoadContext& c_;
  World* world_;
  int objects_ = 0;
};

// The path of the object whose "id" is the node `id`, under the objects in `list` at `prefix`; for
// messages only, so ids are collected without keeping a path for each.
std::string path_of(const DataNode& list, const std::string& prefix, const DataNode* id) {
  // Compares node addresses and not id texts, since a repeated id has the same text in several
  // places. The search is depth first and gives, for example, objects[1].children[0].id. It walks
  // the tree again, which is acceptable because it runs just for a duplicate.
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = prefix + "[" + std::to_string(i) + "]";
    if (list[i].find("id") == id) return at + ".id";
    if (const DataNode* ch = list[i].find("children"); ch && ch->is_array())
      if (std::string p = path_of(*ch, at + ".children", id); !p.empty()) return p;
  }
  return {};
}

// Every id under `j` into `seen` (the id's node by its text); a repeated one is a problem. `objs` is the
// file's objects, for the message.
void collect_ids(const DataNode& j, const DataNode& objs, LoadContext& c, IdTable& seen) {
  // Malformed nodes are passed over without a message here; ObjectReader visits the same nodes
  // later and reports them, so each is listed once.
  if (!j.is_object()) return;
  if (const DataNode* id_node = j.find("id")) {
    auto s = c.key("id");
    if (id_node->is_string()) {
      // emplace leaves an existing entry alone, so `it` still holds the first use, and a third use
      // of an id points to the first as well.
      auto [it, fresh] = seen.emplace(id_node->text(), id_node);
      if (!fresh)
        c.error("duplicate id \"" + std::string(id_node->text()) + "\" (first used at " +
                path_of(objs, "objects", it->second) + ")");
    }
  }
  if (const DataNode* children = j.find("children"); children && children->is_array()) {
    auto s = c.key("children");
    for (size_t i = 0; i < children->size(); ++i) {
      auto si = c.index(i);
      collect_ids((*children)[i], objs, c, seen);
    }
  }
}

}  // namespace

nlohmann::json ParsedFile::to_json() const {
  return doc ? doc->root().to_json() : nlohmann::json();
}

// The base is initialised before the member, so the message is joined while `problems` is still
// whole; the move comes afterwards.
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
// Accepts 1 to 128 letters, digits, '_', '-' and '/'. So "levels/one" names a file in a subfolder,
// while "/one" and "one.json" are refused. The cast is needed because isalnum is undefined for
// negative char values.
bool safe_name(const std::string& n) {
  if (n.empty() || n.size() > 128) return false;
  for (char ch : n)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '/')) return false;
  return n.find("..") == std::string::npos && n.front() != '/';
}

}  // namespace

ParsedFile DataLoader::read_and_parse(const std::string& name, const std::string& folder, DataKind kind,
                                      std::vector<TemplateUse>& uses, bool* unreadable) const {
  const std::string what = kind == DataKind::scene ? "scene" : "template";
  const std::string label = folder + "/" + name + ".json";
  // Starts as true so that both early returns, for a bad name and for an unreadable file, leave it
  // set. A file that was read but holds invalid JSON counts as readable.
  if (unreadable) *unreadable = true;
  if (!safe_name(name)) return {name, label, kind, {}, {what + " name \"" + name + "\" is not a valid name"}};
  std::string why;
  std::optional<std::string> text;
  if (auto file = resolve_data_file(data_dir_, label, why)) text = read_data_file(*file, why);
  if (!text) return {name, label, kind, {}, {label + ": cannot read the file (" + why + ")"}};
  if (unreadable) *unreadable = false;
  ParsedFile f = parse_local(label, *text, kind, uses);
  // parse_local knows just the label. check_uses needs the name to notice a template that leads
  // back to itself.
  f.name = name;
  return f;
}

ParsedFile DataLoader::parse_scene(const std::string& name, std::atomic<float>* progress) const {
  auto set = [&](float v) {
    if (progress) progress->store(v);
  };
  set(0.f);
  std::vector<TemplateUse> uses;
  ParsedFile f = read_and_parse(name, "scenes", DataKind::scene, uses);
  set(0.3f);
  check_uses(f, uses);
  // A file with problems stays at 0.3.
  if (f.ok()) set(0.9f);
  return f;
}

ParsedFile DataLoader::parse_template(const std::string& name) const {
  auto entry = template_entry(name);
  // A copy, because the remembered entry is shared between threads and holds the template's own
  // problems alone. What check_uses finds in other templates is added to the copy.
  ParsedFile f = entry->file;
  if (f.ok()) check_uses(f, entry->uses);
  return f;
}

ParsedFile DataLoader::parse_text(std::string label, const std::string& text, DataKind kind) const {
  std::vector<TemplateUse> uses;
  ParsedFile f = parse_local(std::move(label), text, kind, uses);
  check_uses(f, uses);
  return f;
}

ParsedFile DataLoader::parse_local(std::string label, const std::string& text, DataKind kind,
                                   std::vector<TemplateUse>& uses) const {
  ParsedFile f;
  f.label = std::move(label);
  f.kind = kind;
  std::string why;
  auto doc = DataTree::parse(text, why);
  if (!doc) {
    f.errors.push_back(f.label + ": not valid JSON: " + why);
    return f;
  }
  f.doc = std::make_shared<const DataTree>(std::move(*doc));
  validate(f, uses);
  return f;
}

// The lock is not held while reading and parsing, so several threads can work on different
// templates at once. If two parse the same one, emplace keeps the first entry and both callers get
// it.
std::shared_ptr<const DataLoader::TemplateEntry> DataLoader::template_entry(const std::string& name) const {
  {
    std::lock_guard lock(templates_mutex_);
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  }
  auto entry = std::make_shared<TemplateEntry>();
  entry->file = read_and_parse(name, "templates", DataKind::template_file, entry->uses, &entry->missing);
  if (!entry->file.ok()) entry->file.doc.reset();
  std::lock_guard lock(templates_mutex_);
  // Another thread may have parsed it meanwhile; both results are the same.
  return templates_.emplace(name, std::move(entry)).first->second;
}

// Parses every template `uses` leads to that is not parsed yet, a layer at a time, on several threads
// (a mission names forty level files); the walk in check_uses then finds them all remembered.
void DataLoader::parse_ahead(const std::vector<TemplateUse>& uses) const {
  // Names already put in a layer. Each name enters once, so the loop also ends when templates
  // contain each other.
  std::unordered_set<std::string> seen;
  std::vector<std::string> layer;
  auto add = [&](const std::vector<TemplateUse>& list) {
    for (const TemplateUse& u : list)
      if (seen.insert(u.name).second) layer.push_back(u.name);
  };
  add(uses);
  // A layer of one name gains nothing from threads, so the loop stops there and follow parses what
  // is left on demand.
  while (layer.size() > 1) {
    std::vector<std::shared_ptr<const TemplateEntry>> entries(layer.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
      // fetch_add hands each index to one thread, so every slot of `entries` has a single writer
      // and needs no lock.
      for (size_t i; (i = next.fetch_add(1)) < layer.size();) entries[i] = template_entry(layer[i]);
    };
    // hardware_concurrency may return 0, hence the floor of 1. With 40 names and 8 hardware
    // threads this gives 8: seven in the pool and the calling thread.
    const size_t threads = std::min<size_t>(layer.size(), std::max(1u, std::thread::hardware_concurrency()));
    {
      // jthread joins when destroyed, so the end of this block waits for the workers. `entries`
      // must not be read, nor `layer` cleared, before that.
      std::vector<std::jthread> pool;
      for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
      work();
    }
    layer.clear();
    for (const auto& e : entries) add(e->uses);
  }
}

void DataLoader::check_uses(ParsedFile& f, const std::vector<TemplateUse>& uses) const {
  if (!f.ok()) return;
  parse_ahead(uses);
  std::vector<std::string> chain;
  // A template starts on its own chain, so a use that leads back to it is found as a cycle. A
  // scene does not, since a template of the same name is a different file.
  if (f.kind == DataKind::template_file && !f.name.empty()) chain.push_back(f.name);
  std::vector<std::string> seen;
  for (const TemplateUse& u : uses) follow(f.label, u, chain, seen, f.errors);
}

// Walks the templates `use` leads to, depth first. `chain` holds the templates being followed, so a
// use of one of them closes a cycle; `seen` those already walked, so each is reported once.
void DataLoader::follow(const std::string& from, const TemplateUse& use, std::vector<std::string>& chain,
                        std::vector<std::string>& seen, std::vector<std::string>& out) const {
  const std::string at = from + ": " + use.where + ": ";
  // Tested before `seen`, because a template being followed is in both lists and the cycle would
  // otherwise go unreported. The message starts at the repeated name: with the chain a, b, c, a
  // use of b gives "b -> c -> b".
  if (auto it = std::find(chain.begin(), chain.end(), use.name); it != chain.end()) {
    std::string cycle;
    for (; it != chain.end(); ++it) cycle += *it + " -> ";
    out.push_back(at + "template cycle: " + cycle + use.name + " (a template cannot contain itself)");
    return;
  }
  if (std::find(seen.begin(), seen.end(), use.name) != seen.end()) return;
  seen.push_back(use.name);
  auto entry = template_entry(use.name);
  if (entry->missing) {
    const std::string rel = "templates/" + use.name + ".json";
    const std::string& why = entry->file.errors.front();
    // Depends on the exact wording of the message in read_and_parse and of the reason given for an
    // absent file. If either changes, this case falls to the general message below.
    if (why == rel + ": cannot read the file (no such file)")
      out.push_back(at + "unknown template \"" + use.name + "\"" +
                    (use.as_object ? " (no file " + rel + ")" : std::string()));
    else
      out.push_back(at + "template \"" + use.name + "\" cannot be loaded: " + why);
    return;
  }
  if (!entry->file.ok()) {
    out.push_back(at + "template \"" + use.name + "\" cannot be loaded:");
    out.insert(out.end(), entry->file.errors.begin(), entry->file.errors.end());
    return;
  }
  chain.push_back(use.name);
  for (const TemplateUse& u : entry->uses) follow(entry->file.label, u, chain, seen, out);
  // Restores the chain for the next sibling. If the name stayed, a file using the same template
  // twice side by side would be reported as a cycle.
  chain.pop_back();
}

void DataLoader::validate(ParsedFile& f, std::vector<TemplateUse>& uses) const {
  LoadContext c;
  c.file = f.label;
  c.errors = &f.errors;
  const DataNode& d = f.doc->root();
  if (!d.is_object()) {
    c.error("expected an object with \"objects\"");
    return;
  }
  for (const DataMember& m : d.members())
    if (m.key != "objects" && !(m.key == "render" && f.kind == DataKind::scene)) {
      auto s = c.key(m.key);
      c.error(f.kind == DataKind::scene ? "unknown key (a scene has \"objects\" and \"render\")"
                                        : "unknown key (a template has \"objects\" with one root)");
    }
  const DataNode* objects = d.find("objects");
  if (!objects || !objects->is_array()) {
    c.error("expected \"objects\": an array of objects");
    return;
  }
  const DataNode& objs = *objects;
  if (f.kind == DataKind::template_file && objs.size() != 1) {
    auto s = c.key("objects");
    // No return here: the objects are still read, so their problems are listed in the same pass.
    c.error("expected exactly one root object in a template, got " + std::to_string(objs.size()));
  }
  // Ids are collected from the whole file before any field is read, so a reference to an object
  // further down can be checked.
  IdTable ids;
  ids.reserve(objs.size());
  {
    auto s = c.key("objects");
    for (size_t i = 0; i < objs.size(); ++i) {
      auto si = c.index(i);
      collect_ids(objs[i], objs, c, ids);
    }
  }
  c.ids = &ids;
  // Templates are checked once the whole file is read (check_uses), so each is listed once.
  c.resolve_template = [&](const std::string& name, bool& ok) {
    // Every name is accepted for now and just recorded; the false marks it as a reference and not
    // an object, which changes the wording in follow.
    ok = true;
    uses.push_back({name, c.path(), false});
    return ObjectRef();
  };
  if (const DataNode* render = d.find("render")) {
    auto s = c.key("render");
    // A null target makes this a check alone.
    Codec<RenderSettings>::read(render->to_json(), nullptr, c);
  }
  ObjectReader reader(registry_, c, nullptr);
  reader.on_template = [&](const std::string& name) { uses.push_back({name, c.path(), true}); };
  // Stays open around the try, so a problem added in the catch still carries the path "objects".
  // The index scope is gone by then, and the objects after the failing one are not read.
  auto s = c.key("objects");
  try {
    for (size_t i = 0; i < objs.size(); ++i) {
      auto si = c.index(i);
      reader.object(objs[i], nullptr);
    }
  } catch (const json::exception& e) {
    // Readers test types before converting; this is the net under any they miss.
    c.error(std::string("unexpected value: ") + e.what());
  }
}

std::vector<GameObject*> DataLoader::build(World& world, const ParsedFile& f) const {
  if (!f.ok()) throw DataError(f.errors);
  std::vector<std::string> errors;
  LoadContext c;
  c.file = f.label;
  c.errors = &errors;
  c.world = &world;
  // Every template the file names was validated with it, so a reference may load it on first use.
  c.resolve_template = [&world](const std::string& name, bool& ok) {
    ok = true;
    return world.template_ref(name);
  };
  world.begin_build();
  // Any exit by exception, including the DataError below, ends the build through abort_build.
  struct BuildGuard {
    World& w;
    bool finished = false;
    ~BuildGuard() {
      if (!finished) w.abort_build();
    }
  } guard{world};
  std::vector<GameObject*> roots;
  ObjectReader reader(registry_, c, &world);
  if (const DataNode* objs = f.doc->root().find("objects")) reader.ids.reserve(objs->size());
  const DataNode& d = f.doc->root();
  if (const DataNode* render = d.find("render"); render && f.kind == DataKind::scene) {
    auto s = c.key("render");
    Codec<RenderSettings>::read(render->to_json(), &world.render_settings(), c);
  }
  try {
    auto s = c.key("objects");
    // Can be dereferenced because validate reports a missing "objects" as an error, and a file
    // with errors was turned away at the top.
    const DataNode& objs = *d.find("objects");
    for (size_t i = 0; i < objs.size(); ++i) {
      auto si = c.index(i);
      if (GameObject* o = reader.object(objs[i], nullptr)) roots.push_back(o);
    }
  } catch (const json::exception& e) {
    c.error(std::string("unexpected value: ") + e.what());
  }
  // The slots point at reference fields to be filled, so this must run while the objects holding
  // them still exist, before the roots are destroyed on failure. An id not found gives an empty
  // reference.
  for (const PendingRef& p : c.pending_refs) {
    auto it = reader.ids.find(p.id);
    *p.slot = it == reader.ids.end() ? ObjectRef() : it->second;
  }
  if (f.kind == DataKind::template_file)
    for (GameObject* r : roots) world.mark_prototype(*r);
  if (!errors.empty()) {
    // Destroys what was built before throwing; `finished` is still false, so the guard then aborts
    // the build.
    for (GameObject* r : roots) world.destroy(*r);
    throw DataError(errors);
  }
  // Set before end_build, so an exception from there does not abort as well.
  guard.finished = true;
  world.end_build(roots);
  return roots;
}

std::vector<std::string> DataLoader::list(DataKind kind, std::vector<std::string>& problems) const {
  namespace fs = std::filesystem;
  const std::string folder = kind == DataKind::scene ? "scenes" : "templates";
  const fs::path dir = data_dir_ / folder;
  // Names are relative to the folder, without the extension and with forward slashes:
  // scenes/levels/one.json gives "levels/one", the form parse_scene takes.
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that does not exist gives an empty list and no problem.
  if (!fs::is_directory(dir, ec)) return names;
  // Every entry named *.json is what the game would try to read, whatever kind of file it is.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json")
      names.push_back(it->path().lexically_relative(dir).replace_extension().generic_string());
  // Covers a failure to open the folder and one while stepping through it; names found before the
  // failure are still returned.
  if (ec) problems.push_back(folder + "/: cannot list the folder: " + ec.message());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> DataLoader::check_all() const {
  std::vector<std::string> problems;
  // A broken template's own messages are copied into every file that uses it, so the same text can
  // arrive many times and is kept once.
  auto add = [&](const std::vector<std::string>& list) {
    for (const std::string& p : list)
      if (std::find(problems.begin(), problems.end(), p) == problems.end()) problems.push_back(p);
  };
  for (DataKind kind : {DataKind::scene, DataKind::template_file})
    for (const auto& name : list(kind, problems))
      add((kind == DataKind::scene ? parse_scene(name) : parse_template(name)).errors);
  return problems;
}

json DataLoader::save(World& world, const std::vector<GameObject*>& roots) const {
  std::unordered_map<const GameObject*, std::string> ids;
  std::unordered_set<std::string> used;
  int counter = 0;
  std::function<void(GameObject&)> assign = [&](GameObject& o) {
    std::string id = o.data_id();
    // An object keeps its own id if no earlier object took it. Otherwise the counter runs to the
    // next free one: for the ids "", "o2", "" the result is o1, o2, o3.
    if (id.empty() || used.contains(id)) {
      do id = "o" + std::to_string(++counter);
      while (used.contains(id));
    }
    used.insert(id);
    ids[&o] = id;
    for (GameObject* ch : o.transform().children()) assign(*ch);
  };
  // All ids are given out before anything is written, since a component may refer to an object
  // written later.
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
  // Writes one object and its children in full, without a "template" key even for an instance.
  // Naming the template as well would create its children a second time on loading, next to the
  // written ones.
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
  // Always written, so the result fits a scene; validate refuses "render" in a template.
  doc["render"] = Codec<RenderSettings>::write(world.render_settings(), sc);
  return doc;
}

}  // namespace engine
