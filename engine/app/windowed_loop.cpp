// The windowed frame loop: SDL events in, one App frame of measured (clamped) time, the render system's
// picture out. --screenshot PATH writes the picture of frame --screenshot-frame N (1-based) and the run
// goes on to its other limits (--frames, --seconds, the window's close button). F12 writes
// skymarksman-<frame>.png into the working folder.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/app/app.h"
#include "engine/app/sdl_input.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

constexpr float max_frame_seconds = 0.1f;

class FrameClock {
 public:
  FrameClock() : last_(SDL_GetPerformanceCounter()), start_(last_) {}
  // Seconds since the previous call, at most max_frame_seconds (a stall must not fling the game ahead).
  float tick() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double s = double(now - last_) / double(SDL_GetPerformanceFrequency());
    last_ = now;
    return std::clamp(float(s), 0.0f, max_frame_seconds);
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

EventResult pump_events(const Window& window, Input& input) {
  EventResult r;
  const glm::ivec2 size = window.size();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    feed_sdl_event(e, input, size);
    if (e.type == SDL_QUIT) r.quit = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
        e.window.windowID == window.id())
      r.quit = true;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12 && !e.key.repeat) r.screenshot = true;
  }
  return r;
}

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
  float dt = 1.0f / 60.0f;  // the first frame has no previous one to measure from
  bool running = true;
  while (running) {
    app.world().input().begin_frame();
    const EventResult events = pump_events(window, app.world().input());
    if (events.quit) break;
    render->sync_screen_size();
    running = app.step_frame(dt);
    const long frame = app.frame_count();
    if (options.screenshot && frame == options.screenshot_frame)
      if (render->save_screenshot(options.screenshot->string()))
        app.log().info("screenshot: " + options.screenshot->string());
    if (events.screenshot) {
      const std::string path = "skymarksman-" + std::to_string(frame) + ".png";
      if (render->save_screenshot(path)) app.log().info("screenshot: " + path);
    }
    window.swap();
    dt = clock.tick();
  }
  report_frame_rate(app, app.frame_count(), clock.elapsed());
  return 0;
}

}  // namespace engine
