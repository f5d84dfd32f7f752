// The same 100 soldiers as scene objects: Animator components on 15-bone hierarchies, stepped by the
// AnimSystem, which also writes every pose into the child transforms.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/anim_system.h"
#include "engine/anim/animation_components.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace {

constexpr int kBones = 15;
constexpr int kSoldiers = 100;
constexpr int kKeys = 12;

void write(const std::filesystem::path& p, const nlohmann::json& j) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << j.dump();
}

nlohmann::json clip_json(const std::string& name, float length, float phase) {
  nlohmann::json tracks = nlohmann::json::array();
  for (int b = 0; b < kBones; ++b) {
    nlohmann::json pos = nlohmann::json::array(), rot = nlohmann::json::array();
    for (int k = 0; k < kKeys; ++k) {
      const float t = length * float(k) / float(kKeys - 1);
      const float a = std::sin(phase + float(b) + float(k) * 0.7f);
      pos.push_back({{"time", t}, {"value", {0.1f * a, 0.05f * float(b), 0.02f * a}}});
      rot.push_back({{"time", t}, {"value", {30 * a, 10 * a, 5 * a}}});
    }
    tracks.push_back(
        {{"path", b == 0 ? "" : "bone" + std::to_string(b)}, {"position", pos}, {"rotation", rot}});
  }
  return {{"name", name}, {"length", length}, {"wrap_mode", "loop"}, {"tracks", tracks}};
}

std::filesystem::path make_data() {
  const auto dir = std::filesystem::temp_directory_path() / ("sky_anim_bench_" + std::to_string(::getpid()));
  const char* names[] = {"idle", "walk", "run", "shoot"};
  for (int i = 0; i < 4; ++i)
    write(dir / "anim" / (std::string(names[i]) + ".json"),
          clip_json(names[i], 0.8f + 0.3f * float(i), float(i)));
  write(dir / "anim/controllers/soldier.json", nlohmann::json::parse(R"({
    "parameters": [ { "name": "mover_speed", "type": "float", "default": 0.1 },
                    { "name": "running", "type": "bool" }, { "name": "shoot", "type": "trigger" } ],
    "states": [ { "name": "idle_state", "clip": "idle" }, { "name": "walk_state", "clip": "walk" },
                { "name": "run_state", "clip": "run" }, { "name": "shooting_state", "clip": "shoot", "loop": false } ],
    "transitions": [
      { "from": "idle_state", "to": "walk_state", "duration": 0.2,
        "conditions": [ { "parameter": "mover_speed", "mode": "greater", "threshold": 0.15 } ] },
      { "from": "walk_state", "to": "idle_state", "duration": 0.2,
        "conditions": [ { "parameter": "mover_speed", "mode": "less", "threshold": 0.15 } ] },
      { "from": "any", "to": "run_state", "duration": 0.25, "conditions": [ { "parameter": "running", "mode": "if" } ] },
      { "from": "run_state", "to": "idle_state", "duration": 0.25, "conditions": [ { "parameter": "running", "mode": "if_not" } ] },
      { "from": "any", "to": "shooting_state", "duration": 0.1, "conditions": [ { "parameter": "shoot", "mode": "if" } ] },
      { "from": "shooting_state", "to": "idle_state", "has_exit_time": true, "exit_time": 0.9, "duration": 0.2 } ] })"));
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
    root.set_active(false);
    for (int b = 1; b < kBones; ++b) world.create_object("bone" + std::to_string(b), &root.transform());
    auto& a = root.add_component<engine::Animator>();
    a.controller = "soldier";
    root.set_active(true);
    soldiers.push_back(&a);
  }
  long frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSoldiers; ++i) {
      engine::Animator& a = *soldiers[size_t(i)];
      const long f = (frame + i * 7) % 240;
      if (f == 0) a.set_float("mover_speed", 0.2f);
      if (f == 60) a.set_bool("running", true);
      if (f == 120) {
        a.set_bool("running", false);
        a.set_float("mover_speed", 0.1f);
      }
      if (f == 180) a.set_trigger("shoot");
    }
    world.frame(1.f / 60);
    ++frame;
  }
  world.remove_system(&system);
  std::filesystem::remove_all(dir);
  state.SetLabel("per frame, all 100 soldiers, poses written to transforms");
}
BENCHMARK(BM_HundredSoldiersThroughAnimSystem)->Unit(benchmark::kMicrosecond);

}  // namespace
