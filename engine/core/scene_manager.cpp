/*
 * Switches the world between scenes and loads templates. load() records one pending name and
 * load_async() parses on a worker thread; end_of_frame() then does the swaps on the thread that
 * runs the world, finished asynchronous loads first, the pending name last. A worker hands over
 * its result by setting the atomic parsed flag after writing it.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/world.h"

namespace engine {

AsyncSceneLoad::~AsyncSceneLoad() {
  if (worker_.joinable()) worker_.join();
}

SceneManager::SceneManager(World& world, DataLoader& loader) : world_(world), loader_(loader) {
  world_.set_scene_manager(this);
  world_.set_data_loader(&loader);
}

SceneManager::~SceneManager() {
  // Workers use the loader and their operation through raw pointers, so they must finish before
  // either goes.
  for (auto& op : async_)
    if (op->worker_.joinable()) op->worker_.join();
  if (world_.data_loader() == &loader_) world_.set_data_loader(nullptr);
  world_.set_scene_manager(nullptr);
}

void SceneManager::activate(const ParsedFile& file) {
  world_.unload_scene_objects();
  active_ = file.name;
  loader_.build(world_, file);
  world_.notify_scene_loaded(file.name);
}

void SceneManager::load_now(const std::string& name) {
  // Parsing comes before unloading, so a file with errors leaves the present scene in place.
  ParsedFile f = loader_.parse_scene(name);
  if (!f.ok()) throw DataError(f.errors);
  activate(f);
}

void SceneManager::load(const std::string& name) {
  pending_ = name;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::load_async(const std::string& name) {
  auto op = std::make_shared<AsyncSceneLoad>(name);
  // The worker gets a raw pointer: a shared one could make it the last owner, and the destructor
  // would then join its own thread.
  AsyncSceneLoad* raw = op.get();
  const DataLoader* loader = &loader_;
  auto parse = [raw, loader, name] {
    raw->result_ = loader->parse_scene(name, &raw->progress_);
    raw->parsed_.store(true);
  };
  if (synchronous_loads_)
    parse();
  else
    op->worker_ = std::thread(parse);
  async_.push_back(op);
  return op;
}

GameObject* SceneManager::load_template(const std::string& name) {
  ParsedFile f = loader_.parse_template(name);
  try {
    if (!f.ok()) throw DataError(f.errors);
    auto roots = loader_.build(world_, f);
    return roots.empty() ? nullptr : roots.front();
  } catch (const DataError& e) {
    for (const auto& p : e.problems()) world_.log().error(p);
    return nullptr;
  }
}

void SceneManager::end_of_frame() {
  for (size_t i = 0; i < async_.size();) {
    AsyncSceneLoad& op = *async_[i];
    // A failed parse is not held back by allow_scene_activation; it is reported at once.
    if (!op.parsed_.load() || (!op.allow_scene_activation && op.result_.ok())) {
      ++i;
      continue;
    }
    if (op.worker_.joinable()) op.worker_.join();
    if (!op.result_.ok()) {
      for (const auto& p : op.result_.errors) world_.log().error(p);
      op.failed_ = true;
    } else {
      try {
        activate(op.result_);
      } catch (const DataError& e) {
        for (const auto& p : e.problems()) world_.log().error(p);
        op.failed_ = true;
      }
    }
    op.done_ = true;
    op.result_ = {};
    async_.erase(async_.begin() + long(i));
  }
  if (!pending_.empty()) {
    // The name is taken out first, so a load() made by a hook during the swap survives for the
    // next frame.
    const std::string name = std::exchange(pending_, {});
    try {
      load_now(name);
    } catch (const DataError& e) {
      for (const auto& p : e.problems()) world_.log().error(p);
    }
  }
}

}  // namespace engine
