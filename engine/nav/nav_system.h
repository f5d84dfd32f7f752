#pragma once
// The navigation frame step. Surfaces and agents register while enabled; after update the system
// lets waiting agents join the crowd of the surface under them, pushes changed agent settings, steps
// every surface's crowd by the frame's game time and writes each agent's position (and facing) into
// its transform, so late_update sees where agents are. Baked meshes go through one content-hash
// cache: in memory for the run and on disk in `cache_folder` (empty: memory only).
#include <filesystem>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_cache.h"

namespace engine {

class NavMeshSurface;
class NavMeshAgent;
class Registry;

class NavSystem : public WorldSystem {
 public:
  explicit NavSystem(std::filesystem::path cache_folder = default_nav_cache_folder());

  void after_update(World& world) override;

  NavMeshLoad load(const NavGeometry& geometry, const NavBuildSettings& settings, Log& log) {
    return cache_.load(geometry, settings, log);
  }
  NavMeshCache& cache() { return cache_; }

  void add(NavMeshSurface& s);
  void remove(NavMeshSurface& s);  // its agents leave its crowd and wait for another
  void add(NavMeshAgent& a);
  void remove(NavMeshAgent& a);
  // Tries at once to put the agent on a surface; false when no surface is under it yet.
  bool place(NavMeshAgent& a);

 private:
  NavMeshCache cache_;
  std::vector<NavMeshSurface*> surfaces_;
  std::vector<NavMeshAgent*> agents_;
};

// NavMeshSurface, NavMeshAgent.
void register_nav_types(Registry& registry);

}  // namespace engine
