// The same 500-collider scene built from scene objects: ray casts through the PhysicsSystem (hit
// lookup included) and the cost of one fixed step, whose sync visits every collider.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/physics/ray_fan.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/type_registry.h"
#include "engine/physics/physics_components.h"

namespace {

// Inherits the rays, so one object supplies both them and their targets. Members are destroyed in
// reverse order: physics goes before the world it refers to, and the world before its log and
// registry.
struct Scene : physics_bench::RayFan {
  engine::Registry registry;
  engine::Log log;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::PhysicsSystem> physics;

  explicit Scene(int movers = 0) {
    engine::register_physics_types(registry);
    world = std::make_unique<engine::World>(registry, log);
    physics = std::make_unique<engine::PhysicsSystem>(*world);
    world->add_system(physics.get());
    // The running number n decides layer, height and shape, so the scene is repeatable: n = 7
    // lands at (-100, 2.5, -24) on layer 3 as a sphere.
    int n = 0;
    for (int x = 0; x < 25; ++x)
      for (int z = 0; z < 20; ++z, ++n) {
        engine::GameObject& o = world->create_object("thing");
        o.set_layer(n % 4);
        o.transform().set_position({x * 8.0f - 100.0f, 1.5f + (n % 3), z * 8.0f - 80.0f});
        if (n % 3 == 0) world->add_component<engine::BoxCollider>(o).size = {3, 3 + (n % 5) * 0.6f, 2};
        if (n % 3 == 1) world->add_component<engine::SphereCollider>(o).radius = 1.2f;
        if (n % 3 == 2) world->add_component<engine::CapsuleCollider>(o).radius = 0.5f;
        if (n < movers) world->add_component<engine::Rigidbody>(o).is_kinematic = true;
      }
    engine::GameObject& ground = world->create_object("ground");
    ground.transform().set_position({0, -0.5f, 0});
    world->add_component<engine::BoxCollider>(ground).size = {300, 1, 300};
    // Steps before any timing, so the first-time work for new colliders stays out of the results.
    for (int i = 0; i < 30; ++i) physics->fixed_step(*world, 0.02f);
  }
  // Objects are unloaded while the physics system is still attached, and the system is detached
  // before its pointer is freed.
  ~Scene() {
    world->unload_scene_objects();
    world->remove_system(physics.get());
  }
};

void BM_SystemRaycast1000(benchmark::State& state) {
  Scene scene;
  // Clears bit 3, which leaves out layer 3, a quarter of the 500 grid colliders.
  const uint32_t mask = ~(1u << 3);
  int hits = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < scene.origins.size(); ++i)
      hits += scene.physics->raycast(scene.origins[i], scene.directions[i], 1500.0f, mask).has_value();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["us_per_ray"] = scene.per_ray(state);
}
BENCHMARK(BM_SystemRaycast1000)->Unit(benchmark::kMicrosecond);

// One fixed step with 500 colliders, `range` of them on kinematic bodies moved by code every step.
void BM_FixedStep500(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  std::vector<engine::GameObject*> movers;
  // Finds the bodies by component; with a range of 0 the list is empty and only the step is timed.
  for (auto* r : scene.world->roots())
    if (r->get_component<engine::Rigidbody>()) movers.push_back(r);
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    // The small sine steps add up to a sway of about 5 units and back every 314 steps or so (2π /
    // 0.02), so the movers stay near their places however long the run.
    for (auto* m : movers) m->transform().translate({std::sin(t) * 0.05f, 0, 0}, engine::Space::world);
    scene.physics->fixed_step(*scene.world, 0.02f);
  }
}
BENCHMARK(BM_FixedStep500)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
