// The real program's frames drawn at 1280x720: the mission scene at levels 1, 21 and 40 played by the
// bot, and the main menu before a mission and after returning from one. The game runs as the headless
// program does (fixed frame time, seeded, so every run shows the same frames) and each frame is drawn by
// a render system of the bench's own into the back buffer of a window that is never shown to anyone but
// Xvfb. Needs a display: run through tools/xvfb_run_test.sh.
//
// Counters: frame_ms (median whole frame: the world's frame, the bot and the render), render_ms (median
// scene walk, draw and swap), collect_us (median scene walk alone), draws and tris (mean per frame).
// Set SKY_RENDER_SHOTS=folder to keep a picture of each stretch's last measured frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app/app.h"
#include "engine/render/render_system.h"
#include "engine/render/scene_frame.h"
#include "game/game_hooks.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr long warm_frames = 60;  // level 1 is won at about frame 416
constexpr long measured_frames = 330;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  const auto mid = v.begin() + std::ptrdiff_t(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

double seconds_since(clock_type::time_point t) {
  return std::chrono::duration<double>(clock_type::now() - t).count();
}

// What one stretch of frames cost.
struct Stretch {
  std::vector<double> frame, render, collect;
  double draws = 0, triangles = 0;
  long frames() const { return long(render.size()); }
};

// Runs the program headless for `frames` frames with the bench's renderer drawing each one. `script`
// runs after every frame with the frame number and says which stretch (if any) the frame belongs to.
// `shots` names a picture per stretch, taken of the frame the script calls its last.
struct FrameRole {
  int stretch = -1;
  bool last = false;
};

class RenderedRun {
 public:
  using Script = std::function<FrameRole(engine::App&, long frame)>;

  RenderedRun(std::vector<std::string> flags, long frames, Script script, std::vector<std::string> shots)
      : script_(std::move(script)), stretches_(shots.size()), shots_(std::move(shots)) {
    profile_ = fs::temp_directory_path() / ("sky_render_bench_" + std::to_string(getpid()) + ".sqlite");
    flags.insert(flags.end(), {"--headless", "--seed", "1", "--frames", std::to_string(frames), "--profile",
                               profile_.string()});
    auto parsed = engine::parse_options(flags, SKY_TEST_DATA_DIR);
    error_ = parsed.error.value_or("");
    options_ = std::move(parsed.options);
  }
  ~RenderedRun() { fs::remove(profile_); }

  // Empty when the run went through.
  std::string run() {
    if (!error_.empty()) return error_;
    engine::GameHooks hooks = game::make_game_hooks();
    auto game_after = hooks.after_frame;
    hooks.after_frame = [&, game_after](engine::App& app) {
      if (game_after) game_after(app);
      after_frame(app);
    };
    engine::App app(options_, std::move(hooks));
    const int code = app.run();
    const bool drawn = render_ && render_->ready();
    render_.reset();
    if (code != 0)
      return "the program stopped with exit code " + std::to_string(code) + " (its log says why)";
    if (!drawn) return "no display: run through tools/xvfb_run_test.sh";
    return {};
  }

  const Stretch& stretch(int i) const { return stretches_[std::size_t(i)]; }

 private:
  void after_frame(engine::App& app) {
    if (!render_) render_ = std::make_unique<engine::RenderSystem>(app.world(), engine::WindowDesc{});
    if (!render_->ready()) {
      app.request_quit();
      return;
    }
    const FrameRole role = script_(app, app.frame_count());
    const int which = role.stretch;
    const auto start = clock_type::now();
    const double world_seconds = last_end_ ? std::chrono::duration<double>(start - *last_end_).count() : 0;
    if (which >= 0) {
      const auto c = clock_type::now();
      engine::collect_scene(app.world(), nullptr, scratch_);
      stretches_[std::size_t(which)].collect.push_back(seconds_since(c) * 1e6);
    }
    const auto r = clock_type::now();
    render_->sync_screen_size();
    render_->render(app.world());
    if (role.last) shoot(which);
    render_->window()->swap();
    const double render_seconds = seconds_since(r);
    last_end_ = clock_type::now();
    if (which < 0) return;
    Stretch& s = stretches_[std::size_t(which)];
    s.render.push_back(render_seconds * 1e3);
    s.frame.push_back((world_seconds + render_seconds) * 1e3);
    const engine::RenderStats& stats = render_->renderer()->last_stats();
    s.draws += stats.draw_calls;
    s.triangles += double(stats.triangles);
  }

  void shoot(int which) {
    const char* dir = std::getenv("SKY_RENDER_SHOTS");
    if (!dir || which < 0 || std::size_t(which) >= shots_.size()) return;
    fs::create_directories(dir);
    render_->save_screenshot((fs::path(dir) / (shots_[std::size_t(which)] + ".png")).string());
  }

  fs::path profile_;
  engine::AppOptions options_;
  std::string error_;
  Script script_;
  std::vector<Stretch> stretches_;
  std::vector<std::string> shots_;
  std::unique_ptr<engine::RenderSystem> render_;
  engine::FrameDesc scratch_;
  std::optional<clock_type::time_point> last_end_;
};

void report(benchmark::State& state, const Stretch& s, const std::string& prefix = {}) {
  const double frames = std::max<double>(1, double(s.frames()));
  const double frame_ms = median(s.frame);
  state.counters[prefix + "frame_ms"] = frame_ms;
  state.counters[prefix + "render_ms"] = median(s.render);
  state.counters[prefix + "collect_us"] = median(s.collect);
  state.counters[prefix + "fps"] = frame_ms > 0 ? 1000.0 / frame_ms : 0;
  state.counters[prefix + "draws"] = s.draws / frames;
  state.counters[prefix + "tris"] = s.triangles / frames;
}

// A mission at level N, the bot playing, measured after its start.
void BM_mission_frame(benchmark::State& state) {
  const std::string level = std::to_string(state.range(0));
  for (auto _ : state) {
    RenderedRun run({"--scene", "assult_scene", "--level", level, "--autoplay"},
                    warm_frames + measured_frames,
                    [](engine::App&, long frame) {
                      if (frame <= warm_frames) return FrameRole{};
                      return FrameRole{0, frame == warm_frames + measured_frames};
                    },
                    {"mission_level_" + level});
    if (const std::string e = run.run(); !e.empty()) {
      state.SkipWithError(e.c_str());
      return;
    }
    const Stretch& s = run.stretch(0);
    state.SetIterationTime(median(s.frame) / 1e3);
    report(state, s);
  }
}
BENCHMARK(BM_mission_frame)
    ->Arg(1)
    ->Arg(21)
    ->Arg(40)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The main menu, then a mission, then the menu again: "before_" and "after_" counters.
void BM_main_menu_around_mission(benchmark::State& state) {
  constexpr long menu_end = warm_frames + measured_frames;
  constexpr long mission_end = menu_end + 240;
  constexpr long after_start = mission_end + warm_frames;
  for (auto _ : state) {
    RenderedRun run({"--scene", "main_menu", "--level", "1"}, after_start + measured_frames,
                    [](engine::App& app, long frame) {
                      if (frame == menu_end + 1) app.scenes().load_now("assult_scene");
                      if (frame == mission_end + 1) app.scenes().load_now("main_menu");
                      if (frame > warm_frames && frame <= menu_end) return FrameRole{0, frame == menu_end};
                      if (frame > after_start) return FrameRole{1, frame == after_start + measured_frames};
                      return FrameRole{};
                    },
                    {"main_menu_before_mission", "main_menu_after_mission"});
    if (const std::string e = run.run(); !e.empty()) {
      state.SkipWithError(e.c_str());
      return;
    }
    state.SetIterationTime(median(run.stretch(1).frame) / 1e3);
    report(state, run.stretch(0), "before_");
    report(state, run.stretch(1), "after_");
  }
}
BENCHMARK(BM_main_menu_around_mission)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
