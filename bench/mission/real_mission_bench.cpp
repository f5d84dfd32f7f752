// The real program on the real data, headless: the mission scene's frame at levels 1, 21 and 40 played by
// the bot, loading and unloading the mission scene, the main menu's frame before a mission and after
// returning from one, and the busiest moment of level 40 (every wave, 5 humvees and 3 helicopters out).
// The game runs as the headless program does (fixed frame time, seeded), one run per benchmark.
//
// Counters are medians per frame in microseconds: world_us (the world's frame: game logic, physics,
// navigation, animation), bot_us (the autoplay bot after it), collect_us (the render's scene walk, which
// a windowed frame adds).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/scene_frame.h"
#include "game/enemies/heli_controller.h"
#include "game/enemies/humvee_controller.h"
#include "game/game_hooks.h"
#include "game/mission/enemy_spawner.h"
#include "game/mission/wave_manager.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  const auto mid = v.begin() + std::ptrdiff_t(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

double us_since(clock_type::time_point t) {
  return std::chrono::duration<double, std::micro>(clock_type::now() - t).count();
}

struct Stretch {
  std::vector<double> world, bot, collect;
};

// Runs the program headless for up to `frames` frames. After each frame `script` says which stretch
// the frame belongs to (-1: none) and may act on the program between frames.
class HeadlessRun {
 public:
  using Script = std::function<int(engine::App&, long frame)>;

  HeadlessRun(std::vector<std::string> flags, long frames, int stretches, Script script)
      : script_(std::move(script)), stretches_(size_t(stretches)) {
    profile_ = fs::temp_directory_path() / ("sky_mission_bench_" + std::to_string(getpid()) + ".sqlite");
    flags.insert(flags.end(), {"--headless", "--seed", "1", "--frames", std::to_string(frames), "--profile",
                               profile_.string()});
    auto parsed = engine::parse_options(flags, SKY_TEST_DATA_DIR);
    error_ = parsed.error.value_or("");
    options_ = std::move(parsed.options);
  }
  ~HeadlessRun() { fs::remove(profile_); }

  // Empty when the run went through.
  std::string run() {
    if (!error_.empty()) return error_;
    engine::GameHooks hooks = game::make_game_hooks();
    auto game_after = hooks.after_frame;
    hooks.after_frame = [&, game_after](engine::App& app) {
      const double world_us = last_end_ ? us_since(*last_end_) : 0;
      const auto b = clock_type::now();
      if (game_after) game_after(app);
      const double bot_us = us_since(b);
      if (const int which = script_(app, app.frame_count()); which >= 0) {
        const auto c = clock_type::now();
        engine::collect_scene(app.world(), nullptr, scratch_);
        Stretch& s = stretches_[size_t(which)];
        s.collect.push_back(us_since(c));
        s.world.push_back(world_us);
        s.bot.push_back(bot_us);
      }
      last_end_ = clock_type::now();
    };
    engine::App app(options_, std::move(hooks));
    app.run();
    return {};
  }

  const Stretch& stretch(int i) const { return stretches_[size_t(i)]; }

 private:
  fs::path profile_;
  engine::AppOptions options_;
  std::string error_;
  Script script_;
  std::vector<Stretch> stretches_;
  engine::FrameDesc scratch_;
  std::optional<clock_type::time_point> last_end_;
};

void report(benchmark::State& state, const Stretch& s, const std::string& prefix = {}) {
  state.counters[prefix + "world_us"] = median(s.world);
  state.counters[prefix + "bot_us"] = median(s.bot);
  state.counters[prefix + "collect_us"] = median(s.collect);
  state.counters[prefix + "frames"] = double(s.world.size());
}

// One program run per benchmark: the figures come from its frames, not from the loop.
template <class Body>
void once(benchmark::State& state, Body body) {
  for (auto _ : state) {
    const std::string error = body();
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
}

// Frames 60-400 of a bot-played level (level 1's win ends its run soon after).
void BM_MissionFrame(benchmark::State& state) {
  const std::string level = std::to_string(state.range(0));
  HeadlessRun run({"--scene", "assult_scene", "--level", level, "--autoplay"}, 400, 1,
                  [](engine::App&, long frame) { return frame >= 60 ? 0 : -1; });
  once(state, [&] { return run.run(); });
  report(state, run.stretch(0));
}
BENCHMARK(BM_MissionFrame)
    ->ArgName("level")
    ->Arg(1)
    ->Arg(21)
    ->Arg(40)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// From the menu: the mission scene loaded (its level built) and unloaded again, five times; the first
// load also parses and checks the scene's templates.
void BM_MissionLoadUnload(benchmark::State& state) {
  std::vector<double> loads, unloads;
  double first_load_ms = 0;
  size_t objects = 0, components = 0;
  HeadlessRun run({"--scene", "main_menu"}, 20, 1, [&](engine::App& app, long frame) {
    if (frame != 10) return -1;
    engine::World& w = app.world();
    for (int i = 0; i < 6; ++i) {
      const auto l = clock_type::now();
      app.scenes().load_now("assult_scene");
      const double load_ms = us_since(l) / 1e3;
      (i == 0 ? first_load_ms : loads.emplace_back()) = load_ms;
      objects = w.object_count();
      components = w.component_count();
      const auto u = clock_type::now();
      w.unload_scene_objects();
      unloads.push_back(us_since(u) / 1e3);
    }
    app.scenes().load_now("main_menu");
    return -1;
  });
  once(state, [&] { return run.run(); });
  state.counters["first_load_ms"] = first_load_ms;
  state.counters["load_ms"] = median(loads);
  state.counters["unload_ms"] = median(unloads);
  state.counters["objects"] = double(objects);
  state.counters["components"] = double(components);
}
BENCHMARK(BM_MissionLoadUnload)->Iterations(1)->Unit(benchmark::kMillisecond);

// The main menu's frames 60-180 of a fresh start, then a mission is loaded and left after 200 frames,
// and the menu's frames 60-180 after the return.
void BM_MainMenuBeforeAndAfterMission(benchmark::State& state) {
  HeadlessRun run({"--scene", "main_menu"}, 660, 2, [](engine::App& app, long frame) {
    if (frame == 200) app.scenes().load_now("assult_scene");
    if (frame == 400) app.scenes().load_now("main_menu");
    if (frame >= 60 && frame < 180) return 0;
    if (frame >= 460 && frame < 580) return 1;
    return -1;
  });
  once(state, [&] { return run.run(); });
  report(state, run.stretch(0), "before_");
  report(state, run.stretch(1), "after_");
  const double before = median(run.stretch(0).world);
  state.counters["after_over_before"] = before > 0 ? median(run.stretch(1).world) / before : 0;
}
BENCHMARK(BM_MainMenuBeforeAndAfterMission)->Iterations(1)->Unit(benchmark::kMillisecond);

// Level 40 with the player idle: at frame 120 every wave of the level comes out at once with 5 humvees
// and 3 helicopters; frames 125-245 are measured (goal: world_us under 2,000 on one core).
void BM_Level40Busiest(benchmark::State& state) {
  double alive_enemies = 0, humvees = 0, helis = 0;
  HeadlessRun run({"--scene", "assult_scene", "--level", "40", "--autoplay", "idle"}, 245, 1,
                  [&](engine::App& app, long frame) {
                    engine::World& w = app.world();
                    if (frame == 120) {
                      game::enemy_spawner* spawner = w.find_object_of_type<game::enemy_spawner>();
                      game::Wave_manager* waves = w.find_object_of_type<game::Wave_manager>();
                      if (!spawner || !waves) return -1;
                      for (int i = 0; i < std::max(1, spawner->max_waves); ++i) waves->enable_next_wave();
                      for (int i = 0; i < 5; ++i) spawner->make_humvee();
                      for (int i = 0; i < 3; ++i) spawner->make_heli();
                    }
                    if (frame < 125) return -1;
                    alive_enemies = double(w.count_with_tag("Enemy") + w.count_with_tag("enemy_soldier"));
                    humvees = double(w.find_objects_of_type<game::humvee_controller>().size());
                    helis = double(w.find_objects_of_type<game::heli_controller_1>().size());
                    return 0;
                  });
  once(state, [&] { return run.run(); });
  report(state, run.stretch(0));
  state.counters["tagged_enemies"] = alive_enemies;
  state.counters["humvees"] = humvees;
  state.counters["helis"] = helis;
}
BENCHMARK(BM_Level40Busiest)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
