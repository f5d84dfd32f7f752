// Ray casts against a level-sized scene of 500 fixed colliders and a ground; the goal is under 2 µs per ray.
#include <benchmark/benchmark.h>

#include "bench/physics/ray_fan.h"
#include "engine/physics/physics_world.h"

namespace {

struct Scene : physics_bench::RayFan {
  engine::Log log;
  engine::PhysicsWorld world{log};

  Scene() {
    // Boxes, spheres and capsules on a 25 × 20 grid 8 units apart, on a few layers, plus ground.
    int n = 0;
    for (int x = 0; x < 25; ++x) {
      for (int z = 0; z < 20; ++z, ++n) {
        engine::BodyDesc b;
        b.position = {x * 8.0f - 100.0f, 1.5f + (n % 3), z * 8.0f - 80.0f};
        engine::ColliderDesc c;
        c.layer = n % 4;
        c.user = n;
        switch (n % 3) {
          case 0:
            c.shape = engine::ColliderShape::box({1.5f, 1.5f + (n % 5) * 0.3f, 1.0f});
            break;
          case 1:
            c.shape = engine::ColliderShape::sphere(1.2f);
            break;
          default:
            c.shape = engine::ColliderShape::capsule(0.5f, 2.0f);
            break;
        }
        world.add_collider(world.add_body(b), c);
      }
    }
    engine::BodyDesc ground;
    engine::ColliderDesc gc;
    gc.shape = engine::ColliderShape::box({150, 0.5f, 150});
    ground.position = {0, -0.5f, 0};
    world.add_collider(world.add_body(ground), gc);
    // The game steps the world every frame; Bullet settles idle colliders into its fixed tree then.
    for (int i = 0; i < 30; ++i) world.step(0.02f);
  }
};

void BM_Raycast1000(benchmark::State& state) {
  Scene scene;
  const uint32_t mask = ~(1u << 3);
  int hits = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < scene.origins.size(); ++i) {
      const auto hit = scene.world.raycast(scene.origins[i], scene.directions[i], 1500.0f, mask);
      hits += hit.has_value();
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * scene.origins.size());
  state.counters["us_per_ray"] = scene.per_ray(state);
  state.counters["hit_fraction"] =
      static_cast<double>(hits) / static_cast<double>(state.iterations() * scene.origins.size());
}
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);

}  // namespace
