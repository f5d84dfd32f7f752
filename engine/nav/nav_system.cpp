/*
 * Keeps unowned pointers to the registered surfaces and agents and drives them once a frame.
 * Adding an agent tries to place it at once; one that finds no mesh stays listed and is tried
 * again on each after_update. Settings go in before the crowds step and poses come out afterwards,
 * so a pose reflects the same frame's settings.
 */
#include "engine/nav/nav_system.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/nav/nav_components.h"

namespace engine {
namespace {
// How far below or beside an agent its surface's mesh may be for the agent to join it.
constexpr float kJoinDistance = 5.0f;
}  // namespace

NavSystem::NavSystem(std::filesystem::path cache_folder) : cache_(std::move(cache_folder)) {}

void NavSystem::add(NavMeshSurface& s) {
  if (std::find(surfaces_.begin(), surfaces_.end(), &s) == surfaces_.end()) surfaces_.push_back(&s);
}

void NavSystem::remove(NavMeshSurface& s) {
  std::erase(surfaces_, &s);
  // Agents stay listed after leaving, so the next after_update looks for another surface; this one
  // is already erased and cannot be picked again.
  for (NavMeshAgent* a : agents_)
    if (a->surface() == &s) a->leave();
}

void NavSystem::add(NavMeshAgent& a) {
  if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
  place(a);
}

void NavSystem::remove(NavMeshAgent& a) {
  a.leave();
  std::erase(agents_, &a);
}

bool NavSystem::place(NavMeshAgent& a) {
  if (a.is_on_nav_mesh()) return true;
  const vec3 p = a.transform().position();
  NavMeshSurface* best = nullptr;
  float best_distance = std::numeric_limits<float>::infinity();
  for (NavMeshSurface* s : surfaces_) {
    if (!s->nav_mesh() || !s->crowd()) continue;
    const auto hit = s->nav_mesh()->sample_position(p, kJoinDistance);
    if (!hit) continue;
    const float d = glm::distance(*hit, p);
    // Strict comparison: of two meshes equally far away, the one registered first wins.
    if (d < best_distance) best_distance = d, best = s;
  }
  return best && a.join(*best);
}

void NavSystem::after_update(World& world) {
  const float dt = world.delta_time();
  for (NavMeshAgent* a : agents_) {
    if (!place(*a)) continue;
    a->push_settings();
  }
  // At dt 0 the crowds stand still, but joining, settings and poses still run.
  if (dt > 0)
    for (NavMeshSurface* s : surfaces_)
      if (s->crowd()) s->crowd()->update(dt);
  for (NavMeshAgent* a : agents_)
    if (a->is_on_nav_mesh()) a->pull_pose();
}

void register_nav_types(Registry& registry) {
  registry.add<NavMeshSurface>("NavMeshSurface");
  registry.add<NavMeshAgent>("NavMeshAgent");
}

}  // namespace engine
