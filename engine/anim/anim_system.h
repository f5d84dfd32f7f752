#pragma once
// The animation frame step and the clip and controller files it plays.
//
// Files live in the data folder: clips at anim/NAME.json, controllers at anim/controllers/NAME.json
// (formats in clip.h and state_machine.h). Each file is read once per run and shared by every
// component that names it. After update, AnimSystem advances every enabled Animation and Animator by
// the frame's game time and writes their poses into the child transforms, so late_update sees the
// animated pose. Camera shakes, path animators (camera_motion.h) and particle bursts (particle_burst.h)
// move themselves.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/state_machine.h"
#include "engine/core/world.h"

namespace engine {

class Animation;
class Animator;
class Registry;

class AnimLibrary {
 public:
  explicit AnimLibrary(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

  // Throw AnimDataError "anim/NAME.json: json.path: expected ...".
  std::shared_ptr<const Clip> clip(const std::string& name);
  std::shared_ptr<const BoundController> controller(const std::string& name);

  static std::string clip_label(const std::string& name) { return "anim/" + name + ".json"; }
  static std::string controller_label(const std::string& name) {
    return "anim/controllers/" + name + ".json";
  }

 private:
  nlohmann::json read(const std::string& label) const;
  template <class Load>
  auto remembered(const std::string& label, Load&& load);

  std::filesystem::path data_dir_;
  std::unordered_map<std::string, std::string> failed_;  // label -> the message it failed with
  ClipLibrary clips_;
  std::unordered_map<std::string, std::shared_ptr<const BoundController>> controllers_;
};

class AnimSystem : public WorldSystem {
 public:
  // Clips and controllers come from the world's data folder unless one is given here.
  explicit AnimSystem(std::filesystem::path data_dir = {}) : data_dir_(std::move(data_dir)) {}

  void after_update(World& world) override;

  // Null (and one log line) when no data folder is known.
  AnimLibrary* library(const World& world);

  // Enabled components register themselves.
  void add(Animation& a) { animations_.push_back(&a); }
  void remove(Animation& a) { std::erase(animations_, &a); }
  void add(Animator& a) { animators_.push_back(&a); }
  void remove(Animator& a) { std::erase(animators_, &a); }

 private:
  std::filesystem::path data_dir_;
  std::unique_ptr<AnimLibrary> library_;
  bool library_failed_ = false;
  std::vector<Animation*> animations_;
  std::vector<Animator*> animators_;
};

// Animation, Animator, CameraShake, CameraPathAnimator, ParticleBurst.
void register_anim_types(Registry& registry);

// Parses every clip and controller under data_dir/anim and returns one line per problem, for the data
// check.
std::vector<std::string> check_anim_data(const std::filesystem::path& data_dir);

}  // namespace engine
