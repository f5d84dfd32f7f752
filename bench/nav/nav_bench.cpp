/*
 * Times three navigation costs: baking a geometry into a mesh, loading that mesh back from a disk
 * cache, and advancing a crowd over it by one frame. Each benchmark starts from yard(), whose
 * fixed random seed gives the same crates on every call, so results compare between runs.
 * Preparation, such as the crowd's bake or the first cache load, stays outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <random>

#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_crowd.h"

namespace {

using namespace engine;

// A 100 m square yard with 40 crates and sheds of assorted sizes, some rotated.
NavGeometry yard() {
  NavGeometry g;
  g.add_quad(-50.0f, -50.0f, 50.0f, 50.0f, 0.0f);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-45.0f, 45.0f), half(0.5f, 4.0f), height(0.3f, 3.0f),
      angle(0.0f, 3.14159f);
  for (int i = 0; i < 40; ++i) {
    // Serves as both centre height and vertical half extent, so each box rests on the ground quad
    // at y = 0: h = 2 spans 0 to 4.
    const float h = height(rng);
    g.add_box({pos(rng), h, pos(rng)}, {half(rng), h, half(rng)},
              glm::angleAxis(angle(rng), glm::vec3(0, 1, 0)));
  }
  return g;
}

void BM_BakeYard(benchmark::State& state) {
  const NavGeometry g = yard();
  Log log;
  for (auto _ : state) benchmark::DoNotOptimize(NavMesh::bake(g, NavBuildSettings{}, log));
}
BENCHMARK(BM_BakeYard)->Unit(benchmark::kMillisecond);

void BM_LoadYardFromDiskCache(benchmark::State& state) {
  const NavGeometry g = yard();
  const auto dir = std::filesystem::temp_directory_path() / ("sky_nav_bench_" + std::to_string(::getpid()));
  Log log;
  // Fills the directory before timing, so the loads in the loop can come from disk. The process id
  // in its name keeps simultaneous runs apart.
  NavMeshCache(dir).load(g, NavBuildSettings{}, log);
  for (auto _ : state) {
    NavMeshCache fresh(dir);  // a new run: nothing in memory
    const NavMeshLoad load = fresh.load(g, NavBuildSettings{}, log);
    if (load.source != NavMeshSource::disk) state.SkipWithError("cache missed");
    benchmark::DoNotOptimize(load.mesh);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadYardFromDiskCache)->Unit(benchmark::kMillisecond);

// One frame of a busy crowd: every agent walking, those that arrive get a new destination.
void BM_CrowdFrame(benchmark::State& state) {
  Log log;
  auto mesh = NavMesh::bake(yard(), NavBuildSettings{}, log);
  NavCrowd crowd(mesh, log);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-48.0f, 48.0f);
  // Draws again whenever no mesh lies within 1 m of the point, so it relies on the yard having
  // walkable ground.
  const auto random_point = [&] {
    for (;;)
      if (auto p = mesh->sample_position({pos(rng), 0.0f, pos(rng)}, 1.0f)) return *p;
  };
  std::vector<NavAgentId> agents;
  for (int i = 0; i < state.range(0); ++i) {
    agents.push_back(crowd.add_agent(random_point(), {}));
    crowd.set_destination(agents.back(), random_point());
  }
  for (int i = 0; i < 60; ++i) crowd.update(1.0f / 60.0f);  // let the first paths settle
  for (auto _ : state) {
    crowd.update(1.0f / 60.0f);
    for (NavAgentId id : agents)
      if (crowd.remaining_distance(id) <= 0.5f) crowd.set_destination(id, random_point());
  }
}
BENCHMARK(BM_CrowdFrame)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
