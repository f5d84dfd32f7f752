/*
 * Loads clips and controllers by name, shares the parsed results, and steps the registered
 * components once per frame. AnimLibrary looks in its caches first, then reads and parses the
 * file, and remembers failures by label. AnimSystem creates its library on first request and keeps
 * it from then on. check_anim_data() runs the same loading code over a data folder, so it reports
 * the messages that the components would log.
 */
#include "engine/anim/anim_system.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/anim/anim_error.h"
#include "engine/anim/animation_components.h"
#include "engine/anim/camera_motion.h"
#include "engine/anim/json_reader.h"
#include "engine/anim/particle_burst.h"
#include "engine/core/game_object.h"
#include "engine/data/scene_loader.h"

namespace engine {

// The label is both the path below the data folder and the file name given to the parser for its
// messages.
nlohmann::json AnimLibrary::read(const std::string& label) const {
  return anim_json::read_data_folder_file(data_dir_, label);
}

template <class Load>
auto AnimLibrary::remembered(const std::string& label, Load&& load) {
  // A file that failed fails again without being read again, with the same message.
  if (auto it = failed_.find(label); it != failed_.end()) throw AnimDataError(it->second);
  // Only AnimDataError is remembered; another exception passes through and the next request tries
  // again. Successful results are cached by the caller's load function.
  try {
    return load();
  } catch (const AnimDataError& e) {
    failed_.emplace(label, e.what());
    throw;
  }
}

std::shared_ptr<const Clip> AnimLibrary::clip(const std::string& name) {
  if (auto c = clips_.find(name)) return c;
  const std::string label = clip_label(name);
  return remembered(label, [&] {
    Clip parsed = parse_clip(read(label), label);
    parsed.name = name;  // played under its file name
    auto c = std::make_shared<const Clip>(std::move(parsed));
    clips_.add(c);
    return c;
  });
}

// A bad clip makes its controller fail too. If controller hero uses a malformed clip run, the
// message about anim/run.json is stored under both labels, and later requests for either one throw
// it again.
std::shared_ptr<const BoundController> AnimLibrary::controller(const std::string& name) {
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
  const std::string label = controller_label(name);
  return remembered(label, [&] {
    auto data = std::make_shared<const ControllerData>(parse_controller(read(label), label));
    // Loads the clips into clips_ before the controller is bound against that library. States
    // without a clip are skipped.
    for (const StateDef& s : data->states)
      if (!s.clip.empty()) clip(s.clip);
    auto bound = std::make_shared<const BoundController>(data, clips_, label);
    controllers_.emplace(name, bound);
    return bound;
  });
}

// A folder given to the constructor wins over the world's. Without either, the result is null and
// the error is logged once, but later calls look again, so a data loader that appears afterwards
// is picked up.
AnimLibrary* AnimSystem::library(const World& world) {
  if (library_) return library_.get();
  std::filesystem::path dir = data_dir_;
  if (dir.empty() && world.data_loader()) dir = world.data_loader()->data_dir();
  if (dir.empty()) {
    if (!library_failed_) world.log().error("animation: no data folder; clips and controllers cannot load");
    library_failed_ = true;
    return nullptr;
  }
  library_ = std::make_unique<AnimLibrary>(dir);
  return library_.get();
}

void AnimSystem::after_update(World& world) {
  const float dt = world.delta_time();
  // Animations go before Animators, so where both drive the same transform the Animator's pose is
  // written last.
  for (Animation* a : animations_) a->advance(dt);
  for (Animator* a : animators_) a->advance(dt);
}

void register_anim_types(Registry& registry) {
  registry.add<Animation>("Animation");
  registry.add<Animator>("Animator");
  registry.add<CameraShake>("CameraShake");
  registry.add<CameraPathAnimator>("CameraPathAnimator");
  registry.add<ParticleBurst>("ParticleBurst");
}

// Uses a fresh library, so nothing cached by a running game hides a problem. A missing anim folder
// counts as no problems.
std::vector<std::string> check_anim_data(const std::filesystem::path& data_dir) {
  std::vector<std::string> problems;
  const std::filesystem::path root = data_dir / "anim";
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) return problems;
  AnimLibrary lib(data_dir);
  // Turns a load failure into one report line and lets the check go on with the next file.
  auto check = [&](auto&& load) {
    try {
      load();
    } catch (const AnimDataError& e) {
      problems.emplace_back(e.what());
    }
  };
  // Every entry named *.json, whatever kind of file it is: the game would try to read it.
  std::vector<std::filesystem::path> files;
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  // A listing error ends the walk, but the files found before it are still checked.
  if (ec) problems.push_back("anim/: cannot list the folder: " + ec.message());
  // Directory order is unspecified, so sorting keeps the report in a stable order.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    // The folder decides the kind: anim/controllers/hero.json is checked as controller hero, and
    // anim/hero.json as clip hero.
    const std::string name = f.stem().string();
    if (f.parent_path() == root / "controllers")
      check([&] { lib.controller(name); });
    else if (f.parent_path() == root)
      check([&] { lib.clip(name); });
  }
  return problems;
}

}  // namespace engine
