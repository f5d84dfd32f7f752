// The same 100 soldiers as scene objects: Animator components on 15-bone hierarchies, stepped by the
// AnimSystem, which also writes every pose into the child transforms.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/anim/soldier_rig.h"
#include "engine/anim/anim_system.h"
#include "engine/anim/animation_components.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace {

using namespace soldier_rig;

// Measures the soldiers with the engine's scene layer around them. The clips and the controller
// are first written as JSON to a temporary directory, because AnimSystem is given a data directory
// rather than parsed objects. Each timed iteration then sets the parameters of every Animator and
// runs one whole world frame, and the directory is deleted after the loop.
void write(const std::filesystem::path& p, const nlohmann::json& j) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << j.dump();
}

std::filesystem::path make_data() {
  const auto dir = std::filesystem::temp_directory_path() / ("sky_anim_bench_" + std::to_string(::getpid()));
  // The bare prefix gives the track paths bone1 to bone14, which match the children created
  // directly under each root.
  for (int i = 0; i < 4; ++i)
    write(dir / "anim" / (std::string(kClipNames[i]) + ".json"), clip_json(i, "bone"));
  write(dir / "anim/controllers/soldier.json", controller_json());
  return dir;
}

void BM_HundredSoldiersThroughAnimSystem(benchmark::State& state) {
  const auto dir = make_data();
  engine::Registry registry;
  engine::register_anim_types(registry);
  engine::Log log;
  engine::World world(registry, log);
  engine::AnimSystem system(dir);
  world.add_system(&system);
  std::vector<engine::Animator*> soldiers;
  for (int i = 0; i < kSoldiers; ++i) {
    engine::GameObject& root = world.create_object("soldier");
    // The root stays inactive until its bones and controller name are in place, so activation
    // meets a finished soldier. The bone loop starts at 1 because the root itself is bone 0, whose
    // track path is empty.
    root.set_active(false);
    for (int b = 1; b < kBones; ++b) world.create_object("bone" + std::to_string(b), &root.transform());
    auto& a = root.add_component<engine::Animator>();
    a.controller = "soldier";
    root.set_active(true);
    soldiers.push_back(&a);
  }
  long frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSoldiers; ++i) soldier_rig::drive(*soldiers[size_t(i)], frame, i);
    world.frame(1.f / 60);
    ++frame;
  }
  // The world holds a pointer to system, which is destroyed before the world because it is
  // declared later, so it must be taken out first.
  world.remove_system(&system);
  std::filesystem::remove_all(dir);
  state.SetLabel("per frame, all 100 soldiers, poses written to transforms");
}
BENCHMARK(BM_HundredSoldiersThroughAnimSystem)->Unit(benchmark::kMicrosecond);

}  // namespace
