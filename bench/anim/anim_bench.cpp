// A battlefield's worth of soldiers: 100 animators of 4 states over 15 bones, parameters changing
// as game code would change them, so transitions and two-clip blends are part of the load.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/anim/state_machine.h"

namespace {

constexpr int kBones = 15;
constexpr int kSoldiers = 100;
constexpr int kKeys = 12;

nlohmann::json make_clip_json(const std::string& name, float length, float phase) {
  nlohmann::json tracks = nlohmann::json::array();
  for (int b = 0; b < kBones; ++b) {
    nlohmann::json pos = nlohmann::json::array(), rot = nlohmann::json::array();
    for (int k = 0; k < kKeys; ++k) {
      const float t = length * float(k) / float(kKeys - 1);
      const float a = std::sin(phase + float(b) + float(k) * 0.7f);
      pos.push_back({{"time", t}, {"value", {0.1f * a, 0.05f * float(b), 0.02f * a}}});
      rot.push_back({{"time", t}, {"value", {30 * a, 10 * a, 5 * a}}});
    }
    std::string path = b == 0 ? "" : "spine/bone" + std::to_string(b);
    tracks.push_back({{"path", path}, {"position", pos}, {"rotation", rot}});
  }
  return {{"name", name}, {"length", length}, {"wrap_mode", "loop"}, {"tracks", tracks}};
}

std::shared_ptr<const engine::BoundController> make_controller() {
  engine::ClipLibrary clips;
  const char* names[] = {"idle", "walk", "run", "shoot"};
  for (int i = 0; i < 4; ++i)
    clips.add(std::make_shared<const engine::Clip>(
        engine::parse_clip(make_clip_json(names[i], 0.8f + 0.3f * float(i), float(i)), "bench")));
  auto data =
      std::make_shared<const engine::ControllerData>(engine::parse_controller(nlohmann::json::parse(R"({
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
      { "from": "shooting_state", "to": "idle_state", "has_exit_time": true, "exit_time": 0.9, "duration": 0.2 } ] })"),
                                                                              "bench"));
  return std::make_shared<const engine::BoundController>(data, clips);
}

void BM_HundredSoldierAnimators(benchmark::State& state) {
  auto controller = make_controller();
  std::vector<engine::StateMachine> soldiers;
  soldiers.reserve(kSoldiers);
  for (int i = 0; i < kSoldiers; ++i) soldiers.emplace_back(controller);
  const float dt = 1.f / 60;
  long frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSoldiers; ++i) {
      engine::StateMachine& a = soldiers[size_t(i)];
      // Each soldier cycles idle -> walk -> run -> shoot on its own staggered schedule.
      const long f = (frame + i * 7) % 240;
      if (f == 0) a.set_float("mover_speed", 0.2f);
      if (f == 60) a.set_bool("running", true);
      if (f == 120) {
        a.set_bool("running", false);
        a.set_float("mover_speed", 0.1f);
      }
      if (f == 180) a.set_trigger("shoot");
      a.update(dt);
      benchmark::DoNotOptimize(a.pose().rotations.data());
    }
    ++frame;
  }
  state.SetLabel("per frame, all 100 soldiers");
}
BENCHMARK(BM_HundredSoldierAnimators)->Unit(benchmark::kMicrosecond);

void BM_HundredClipPlayersCrossFading(benchmark::State& state) {
  std::vector<std::shared_ptr<const engine::Clip>> clips;
  const char* names[] = {"idle", "walk", "run", "shoot"};
  for (int i = 0; i < 4; ++i)
    clips.push_back(std::make_shared<const engine::Clip>(
        engine::parse_clip(make_clip_json(names[i], 0.8f + 0.3f * float(i), float(i)), "bench")));
  std::vector<engine::ClipPlayer> players(kSoldiers);
  for (auto& p : players) {
    for (auto& c : clips) p.add_clip(c);
    p.play("idle");
  }
  long frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSoldiers; ++i) {
      engine::ClipPlayer& p = players[size_t(i)];
      const long f = (frame + i * 7) % 120;
      if (f == 0) p.cross_fade(names[(frame / 120 + i) % 4], 0.3f);
      p.update(1.f / 60);
      benchmark::DoNotOptimize(p.pose().rotations.data());
    }
    ++frame;
  }
  state.SetLabel("per frame, all 100 players");
}
BENCHMARK(BM_HundredClipPlayersCrossFading)->Unit(benchmark::kMicrosecond);

}  // namespace
