// 50 soldiers' NavMeshAgents on a baked yard, stepped by the NavSystem, which also writes every
// agent's position and facing into its transform.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_system.h"

namespace {

using namespace engine;

// The collider fields the surface reads; the physics library is not needed to bake.
struct Box : Component {
  vec3 center{0}, size{1};
  static void describe(TypeInfo<Box>& t) { t.field("center", &Box::center).field("size", &Box::size); }
};

void BM_FiftyAgentsThroughNavSystem(benchmark::State& state) {
  Registry registry;
  register_nav_types(registry);
  // Registering Box under the name BoxCollider lets a lookup by that type name find it.
  registry.add<Box>("BoxCollider");
  Log log;
  World world(registry, log);
  NavSystem system{std::filesystem::path()};
  world.add_system(&system);

  GameObject& env = world.create_object("env");
  // The parent stays inactive until all the boxes and the surface are in place. Activating it then
  // lets the surface work on the finished set, and nav_mesh() is read straight afterwards.
  env.set_active(false);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-45.0f, 45.0f), half(0.5f, 4.0f), yaw(0.0f, 180.0f);
  auto box = [&](vec3 at, vec3 size, float turn) {
    GameObject& o = world.create_object("box", &env.transform());
    o.transform().set_position(at);
    o.transform().set_rotation(euler(0, turn, 0));
    o.add_component<Box>().size = size;
  };
  // One unit thick and centred at -0.5, so its top lies at y = 0.
  box({0, -0.5f, 0}, {100, 1, 100}, 0);
  // The size is a full extent, hence the doubling: a half of 0.5 to 4 gives sides of 1 to 8.
  // Height 2 centred at 1 stands on the ground.
  for (int i = 0; i < 40; ++i) box({pos(rng), 1, pos(rng)}, {2 * half(rng), 2, 2 * half(rng)}, yaw(rng));
  auto& surface = env.add_component<NavMeshSurface>();
  env.set_active(true);
  const NavMesh* mesh = surface.nav_mesh();
  const auto random_point = [&] {
    for (;;)
      if (auto p = mesh->sample_position({pos(rng), 0.0f, pos(rng)}, 1.0f)) return *p;
  };
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 50; ++i) {
    GameObject& o = world.create_object("soldier");
    o.transform().set_position(random_point());
    auto& a = o.add_component<NavMeshAgent>();
    a.set_destination(random_point());
    agents.push_back(&a);
  }
  for (int i = 0; i < 60; ++i) world.frame(1.0f / 60.0f);  // let the first paths settle
  for (auto _ : state) {
    world.frame(1.0f / 60.0f);
    // An agent still waiting for its path is left alone, so its destination is not replaced before
    // the route is known.
    for (NavMeshAgent* a : agents)
      if (!a->path_pending() && a->remaining_distance() <= 0.5f) a->set_destination(random_point());
  }
  // The system is declared after the world and so destroyed before it. Detaching it here keeps the
  // world from holding a pointer to a dead system.
  world.remove_system(&system);
  state.SetLabel("per frame, all 50 agents, transforms written");
}
BENCHMARK(BM_FiftyAgentsThroughNavSystem)->Unit(benchmark::kMicrosecond);

}  // namespace
