// The windowed frame loop: SDL events in, one App frame of measured (clamped) time, the render system's
// picture out. --screenshot PATH writes the picture of frame --screenshot-frame N (1-based) and the run
// goes on to its other limits (--frames, --seconds, the window's close button). F12 writes
// skymarksman-<frame>.png into the working folder. Frames are paced by vsync where it waits, else by
// the frame-rate cap (frame_pacer.h).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "engine/app/app.h"
#include "engine/app/app_focus.h"
#include "engine/app/frame_pacer.h"
#include "engine/app/sdl_input.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

constexpr float max_frame_seconds = 0.1f;

class FrameClock {
 public:
  FrameClock() : last_(SDL_GetPerformanceCounter()), start_(last_) {}
  // Seconds since the previous call.
  double tick() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double s = double(now - last_) / double(SDL_GetPerformanceFrequency());
    last_ = now;
    return s;
  }
  double elapsed() const {
    return double(SDL_GetPerformanceCounter() - start_) / double(SDL_GetPerformanceFrequency());
  }

 private:
  Uint64 last_;
  Uint64 start_;
};

struct EventResult {
  bool quit = false;
  bool screenshot = false;
};

EventResult pump_events(const Window& window, World& world, AppFocus& focus) {
  EventResult r;
  const glm::ivec2 size = window.size();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    feed_sdl_event(e, world.input(), size);
    focus.feed(e, world);
    if (e.type == SDL_QUIT) r.quit = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
        e.window.windowID == window.id())
      r.quit = true;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12 && !e.key.repeat) r.screenshot = true;
  }
  return r;
}

PacerClock sdl_clock() {
  return {[] { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); },
          [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }};
}

// Chooses, each frame, between vsync and the cap; the cap may change while the game runs.
class Pacing {
 public:
  Pacing(Window& window, const Log& log) : window_(window), log_(log), watch_(window.refresh_rate()) {}

  // Just before the frame is shown.
  void wait(int cap) {
    if (cap != cap_) {
      cap_ = cap;
      vsync_ = window_.set_vsync(cap > 0);  // uncapped means no vsync either
      log_.info(std::string("frame pacing: vsync ") +
                (vsync_ == Vsync::adaptive ? "adaptive"
                 : vsync_ == Vsync::on     ? "on"
                                           : "off") +
                ", cap " + (cap > 0 ? std::to_string(cap) + " fps" : "none"));
    }
    int rate = 0;
    if (window_.hidden())
      rate = hidden_frame_rate;
    else if (cap_ > 0 && (!vsync_paces() || cap_ < watch_.refresh_hz()))
      rate = cap_;
    pacer_.set_frame_rate(rate);
    pacer_.wait();
    watching_ = rate == 0 && vsync_paces();
  }

  // The frame's measured time, after it was shown.
  void measured(double seconds) {
    if (!watching_) return;
    watch_.feed(seconds);
    if (!watch_.pacing())
      log_.info("frame pacing: vsync does not wait on this display; holding to " + std::to_string(cap_) +
                " fps");
  }

 private:
  bool vsync_paces() const { return vsync_ != Vsync::off && watch_.pacing(); }

  Window& window_;
  const Log& log_;
  FramePacer pacer_{sdl_clock()};
  VsyncWatch watch_;
  Vsync vsync_ = Vsync::off;
  int cap_ = -1;
  bool watching_ = false;
};

void report_frame_rate(App& app, long frames, double seconds) {
  if (frames <= 0 || seconds <= 0) return;
  const double fps = frames / seconds;
  app.log().info("windowed: " + std::to_string(frames) + " frames in " + std::to_string(seconds) + " s, " +
                 std::to_string(fps) + " fps (" + std::to_string(1000.0 / fps) + " ms per frame)");
}

}  // namespace

int run_windowed(App& app) {
  RenderSystem* render = app.systems().get<RenderSystem>();
  if (!render || !render->ready()) {
    app.log().error("windowed: no window could be opened; use --headless to run without a display");
    return 1;
  }
  Window& window = *render->window();
  if (app.options().fullscreen) window.set_fullscreen(true);
  const AppOptions& options = app.options();

  FrameClock clock;
  Pacing pacing(window, app.log());
  AppFocus focus;
  float dt = 1.0f / 60.0f;  // the first frame has no previous one to measure from
  bool running = true;
  bool shot_written = false;  // --screenshot: the run fails unless the picture was written
  while (running) {
    app.world().input().begin_frame();
    const EventResult events = pump_events(window, app.world(), focus);
    if (events.quit) break;
    render->sync_screen_size();
    running = app.step_frame(dt);
    const long frame = app.frame_count();
    if (options.screenshot && frame == options.screenshot_frame) {
      shot_written = render->save_screenshot(options.screenshot->string());
      if (shot_written) app.log().info("screenshot: " + options.screenshot->string());
    }
    if (events.screenshot) {
      const std::string path = "skymarksman-" + std::to_string(frame) + ".png";
      if (render->save_screenshot(path)) app.log().info("screenshot: " + path);
    }
    pacing.wait(frame_cap(options.fps_cap, app.world().time().target_frame_rate));
    window.swap();
    const double measured = clock.tick();
    pacing.measured(measured);
    // At most max_frame_seconds: a stall must not fling the game ahead.
    dt = std::clamp(float(measured), 0.0f, max_frame_seconds);
  }
  report_frame_rate(app, app.frame_count(), clock.elapsed());
  app.log().info("render: " + render->run_summary());
  if (options.screenshot && !shot_written) {
    app.log().error(app.frame_count() < options.screenshot_frame
                        ? "screenshot: the run ended at frame " + std::to_string(app.frame_count()) +
                              ", before --screenshot-frame " + std::to_string(options.screenshot_frame) +
                              "; nothing written to " + options.screenshot->string()
                        : "screenshot: could not write " + options.screenshot->string());
    return 1;
  }
  return 0;
}

}  // namespace engine
