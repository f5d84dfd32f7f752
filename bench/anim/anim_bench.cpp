// A battlefield's worth of soldiers: 100 animators of 4 states over 15 bones, parameters changing
// as game code would change them, so transitions and two-clip blends are part of the load.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/anim/soldier_rig.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/state_machine.h"

namespace {

using namespace soldier_rig;

// Times animation evaluation on its own, without a scene, in two ways: state machines that pick
// clips through a controller, and clip players that are cross-faded by hand. The clips and
// controller are parsed once before timing and shared by all animators as const data. One timed
// iteration is one 1/60 s frame, in which each animator gets its inputs and is then updated.
std::shared_ptr<const engine::BoundController> make_controller() {
  engine::ClipLibrary clips;
  for (int i = 0; i < 4; ++i)
    clips.add(std::make_shared<const engine::Clip>(engine::parse_clip(clip_json(i, "spine/bone"), "bench")));
  auto data =
      std::make_shared<const engine::ControllerData>(engine::parse_controller(controller_json(), "bench"));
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
      // Inputs go in before the update so that this frame's transitions see them. The stagger puts
      // soldier 10 at its step 120 in frame 50.
      soldier_rig::drive(a, frame, i);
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
  for (int i = 0; i < 4; ++i)
    clips.push_back(
        std::make_shared<const engine::Clip>(engine::parse_clip(clip_json(i, "spine/bone"), "bench")));
  std::vector<engine::ClipPlayer> players(kSoldiers);
  for (auto& p : players) {
    for (auto& c : clips) p.add_clip(c);
    p.play("idle");
  }
  long frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSoldiers; ++i) {
      engine::ClipPlayer& p = players[size_t(i)];
      // Since 7 and 120 share no factor, at most one of the 100 players starts a fade in a frame.
      // Player 1 first gets f == 0 at frame 113, where (0 + 1) % 4 picks "walk", and at frame 233
      // it moves on to "run". A fade of 0.3 s covers 18 of the 120 frames.
      const long f = (frame + i * 7) % 120;
      if (f == 0) p.cross_fade(kClipNames[(frame / 120 + i) % 4], 0.3f);
      p.update(1.f / 60);
      benchmark::DoNotOptimize(p.pose().rotations.data());
    }
    ++frame;
  }
  state.SetLabel("per frame, all 100 players");
}
BENCHMARK(BM_HundredClipPlayersCrossFading)->Unit(benchmark::kMicrosecond);

}  // namespace
