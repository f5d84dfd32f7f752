#pragma once
// Scene switching. A scene change requested during a frame happens at the end of that frame: every
// object that is not kept alive leaves, the new scene's objects are built and woken, then every
// component with on_scene_loaded hears the scene's name. Asynchronous loads parse and validate on a
// worker thread; their progress climbs to exactly 0.9 and waits there until activation is allowed.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/scene_loader.h"

namespace engine {

class World;
class GameObject;

class AsyncSceneLoad {
 public:
  explicit AsyncSceneLoad(std::string scene) : scene_(std::move(scene)) {}
  ~AsyncSceneLoad();
  AsyncSceneLoad(const AsyncSceneLoad&) = delete;
  AsyncSceneLoad& operator=(const AsyncSceneLoad&) = delete;

  const std::string& scene() const { return scene_; }
  float progress() const { return done_ ? 1.f : progress_.load(); }
  bool is_done() const { return done_; }
  bool failed() const { return failed_; }
  bool allow_scene_activation = true;

 private:
  friend class SceneManager;
  std::string scene_;
  std::atomic<float> progress_{0};
  std::atomic<bool> parsed_{false};
  ParsedFile result_;
  std::thread worker_;
  bool done_ = false;
  bool failed_ = false;
};

class SceneManager {
 public:
  SceneManager(World& world, DataLoader& loader);
  ~SceneManager();

  // Builds the scene at once (start-up, tests). Throws DataError on bad data.
  void load_now(const std::string& name);
  // At the end of the current frame.
  void load(const std::string& name);
  void reload() { load(active_); }
  std::shared_ptr<AsyncSceneLoad> load_async(const std::string& name);
  // Parses "asynchronous" loads on the calling thread instead, so how many frames a load takes does
  // not depend on the machine: a fixed-step run with a seed then repeats exactly.
  void set_synchronous_loads(bool on) { synchronous_loads_ = on; }

  const std::string& active_scene() const { return active_; }
  // Loads a template as a dormant prototype (World::template_root calls this); null and one log line
  // per problem when it cannot be loaded.
  GameObject* load_template(const std::string& name);

  // Run by the world at the very end of each frame.
  void end_of_frame();

 private:
  void activate(const ParsedFile& file);

  World& world_;
  DataLoader& loader_;
  std::string active_;
  std::string pending_;
  std::vector<std::shared_ptr<AsyncSceneLoad>> async_;
  bool synchronous_loads_ = false;
};

}  // namespace engine
