/*
 * Checks a data folder without running the game and returns the problems it finds as lines of
 * text. The folder's shape comes first, and a missing part ends the check there. Then the loader's
 * own validation runs, and each scene or template that parses is walked for the assets its
 * components name. AssetWalker finds the names and their JSON paths, while AssetChecker loads them
 * and remembers the outcome. The steps append to one problems list, which is stripped of repeats
 * at the end.
 */
#include "engine/app/data_check.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "engine/anim/anim_error.h"
#include "engine/anim/anim_system.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/data/data_files.h"
#include "engine/data/scene_loader.h"
#include "engine/render/image.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Part of the cache key, so an animation clip and a sound of the same name are kept apart. clip is
// the animation kind; an AudioSource's "clip" field is checked as sound.
enum class Asset { clip, controller, sound, texture };

// Loads one asset the way the game would; empty when it loads, else why not. Loaders that log their
// failure are given a log of their own, whose lines become the reason.
class AssetChecker {
 public:
  explicit AssetChecker(const fs::path& data_dir) : data_dir_(data_dir), anim_(data_dir), capture_(log_) {}

  // Each kind and name is loaded once: try_emplace adds an empty entry only for a new key, and
  // later calls return the stored reasons. A broken texture used by ten objects is read once but
  // reported at ten places.
  std::vector<std::string> check(Asset kind, const std::string& name) {
    auto [it, fresh] = results_.try_emplace({kind, name});
    if (fresh) it->second = load(kind, name);
    return it->second;
  }

 private:
  std::vector<std::string> load(Asset kind, const std::string& name) {
    // Without this, lines logged for an earlier asset would be given as the reason for this one.
    capture_.clear();
    std::string why;
    try {
      switch (kind) {
        case Asset::clip:
          anim_.clip(name);
          break;
        case Asset::controller:
          anim_.controller(name);
          break;
        case Asset::sound:
          if (const auto file = find_sound_file(data_dir_, name, why)) {
            const AudioClip sound = AudioClip::load(log_, *file);
            if (sound.empty()) return capture_.lines();
            if (!sound.decode_error().empty()) return {sound.decode_error()};
          } else {
            return {"audio: " + why};
          }
          break;
        case Asset::texture:
          if (const auto file = resolve_data_file(data_dir_, name, why)) {
            if (!read_png(file->string(), log_)) return capture_.lines();
          } else {
            return {"texture \"" + name + "\": " + why};
          }
          break;
      }
    } catch (const AnimDataError& e) {
      // Only animation data errors become a reason here; any other exception passes on to the
      // caller.
      return {e.what()};
    }
    return {};
  }

  fs::path data_dir_;
  AnimLibrary anim_;
  // Must stay declared before capture_, which is built from it: members are initialised in
  // declaration order.
  Log log_;
  LogCapture capture_;
  std::map<std::pair<Asset, std::string>, std::vector<std::string>> results_;
};

// Walks a parsed scene or template for the assets its components name.
class AssetWalker {
 public:
  AssetWalker(AssetChecker& checker, std::vector<std::string>& problems)
      : checker_(checker), problems_(problems) {}

  void file(const ParsedFile& f) {
    label_ = f.label;
    const json doc = f.to_json();
    if (const auto* sky = find(doc, "render")) {
      if (const auto* s = find(*sky, "sky")) name(*s, "texture", Asset::texture, "render.sky.texture");
    }
    if (const auto* objs = find(doc, "objects"))
      for (size_t i = 0; i < objs->size(); ++i) object((*objs)[i], "objects[" + std::to_string(i) + "]");
  }

 private:
  // Null for a missing key and for a value that is not an object, so callers need only one test
  // per lookup. The pointer leads into j, which must outlive it.
  static const json* find(const json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }

  void report(Asset kind, const std::string& value, const std::string& where) {
    for (const std::string& why : checker_.check(kind, value))
      problems_.push_back(label_ + ": " + where + ": " + why);
  }

  void name(const json& j, const char* key, Asset kind, const std::string& where) {
    const json* v = find(j, key);
    if (v && v->is_string() && !v->get<std::string>().empty()) report(kind, v->get<std::string>(), where);
  }

  // Textures may sit in any field of a component (a material list, a struct): every non-empty string
  // under "texture" or "sprite" is one.
  void textures(const json& j, const std::string& where) {
    // Scalars end the recursion. The path grows on the way down, so a hit reads like
    // objects[0].components[1].materials[2].texture.
    if (j.is_object()) {
      for (const auto& [k, v] : j.items()) {
        const std::string at = where + "." + k;
        if ((k == "texture" || k == "sprite") && v.is_string()) {
          if (!v.get<std::string>().empty()) report(Asset::texture, v.get<std::string>(), at);
        } else {
          textures(v, at);
        }
      }
    } else if (j.is_array()) {
      for (size_t i = 0; i < j.size(); ++i) textures(j[i], where + "[" + std::to_string(i) + "]");
    }
  }

  void object(const json& o, const std::string& where) {
    if (const auto* comps = find(o, "components"); comps && comps->is_array()) {
      for (size_t i = 0; i < comps->size(); ++i) {
        const json& c = (*comps)[i];
        const std::string at = where + ".components[" + std::to_string(i) + "]";
        const json* type = find(c, "type");
        // A component without a string type gets an empty one, which matches no branch below but
        // still has its textures walked.
        const std::string t = type && type->is_string() ? type->get<std::string>() : std::string();
        if (t == "Animation") {
          name(c, "clip", Asset::clip, at + ".clip");
          if (const auto* clips = find(c, "clips"); clips && clips->is_array())
            for (size_t k = 0; k < clips->size(); ++k)
              if ((*clips)[k].is_string())
                report(Asset::clip, (*clips)[k].get<std::string>(), at + ".clips[" + std::to_string(k) + "]");
        } else if (t == "Animator") {
          name(c, "controller", Asset::controller, at + ".controller");
        } else if (t == "AudioSource") {
          name(c, "clip", Asset::sound, at + ".clip");
        }
        textures(c, at);
      }
    }
    if (const auto* kids = find(o, "children"); kids && kids->is_array())
      for (size_t i = 0; i < kids->size(); ++i)
        object((*kids)[i], where + ".children[" + std::to_string(i) + "]");
  }

  AssetChecker& checker_;
  std::vector<std::string>& problems_;
  std::string label_;
};

// Decodes every sound file, so one the game plays by a name written in code is checked too.
void check_sounds(const fs::path& data_dir, AssetChecker& checker, std::vector<std::string>& problems) {
  // With an error code the iterator reports failure through ec instead of throwing; the loop then
  // ends and the names gathered so far are still checked.
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::recursive_directory_iterator it(data_dir / "sounds", ec), end; !ec && it != end; it.increment(ec))
    if (!it->is_directory(ec)) names.push_back(it->path().lexically_relative(data_dir).generic_string());
  if (ec) problems.push_back("sounds/: cannot list the folder: " + ec.message());
  // Directory order is unspecified, so sorting keeps the report the same from run to run.
  std::sort(names.begin(), names.end());
  for (const auto& n : names)
    for (const std::string& why : checker.check(Asset::sound, n)) problems.push_back(why);
}

}  // namespace

std::vector<std::string> check_data_folder(const Registry& registry, const fs::path& data_dir,
                                           const std::string& first_scene) {
  std::vector<std::string> problems;
  std::error_code ec;
  const fs::file_status st = fs::status(data_dir, ec);
  if (!fs::exists(st)) return {data_dir.string() + ": no such data folder"};
  if (!fs::is_directory(st)) return {data_dir.string() + ": not a folder"};
  // Missing parts are collected before giving up, so one run names them all.
  bool complete = true;
  for (const char* part : {"scenes", "templates", "anim", "sounds"})
    if (!fs::is_directory(data_dir / part, ec)) {
      problems.push_back(std::string(part) +
                         "/: missing (a data folder holds scenes, templates, anim and sounds)");
      complete = false;
    }
  if (!complete) return problems;

  DataLoader loader(registry, data_dir);
  std::string why;
  if (!resolve_data_file(data_dir, "scenes/" + first_scene + ".json", why))
    problems.push_back("scenes/" + first_scene + ".json: the first scene cannot be read (" + why + ")");
  for (std::string& p : loader.check_all()) problems.push_back(std::move(p));
  for (std::string& p : check_anim_data(data_dir)) problems.push_back(std::move(p));

  // check_sounds shares this checker, so a sound already loaded for a component is not decoded
  // again under the same name.
  AssetChecker checker(data_dir);
  AssetWalker walker(checker, problems);
  std::vector<std::string> listing;
  for (DataKind kind : {DataKind::scene, DataKind::template_file})
    for (const auto& name : loader.list(kind, listing)) {
      const ParsedFile f = kind == DataKind::scene ? loader.parse_scene(name) : loader.parse_template(name);
      // Only a file that parsed has JSON to walk.
      if (f.ok()) walker.file(f);
    }
  check_sounds(data_dir, checker, problems);

  // One line per problem, in the order found: a file listed twice (a template used by many) once.
  std::vector<std::string> unique;
  // The set only detects repeats; unique keeps the order. insert copies p, so moving it afterwards
  // leaves the key intact.
  std::set<std::string> seen;
  for (std::string& p : problems)
    if (seen.insert(p).second) unique.push_back(std::move(p));
  return unique;
}

}  // namespace engine
