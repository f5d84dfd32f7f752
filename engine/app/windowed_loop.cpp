#include "engine/app/app.h"

namespace engine {

// Stand-in until the SDL window loop lands: runs the same frames at 60 Hz without a window.
int run_windowed(App& app) {
  app.log().warning("no window backend in this build; running without a window");
  while (app.step_frame(1.0f / 60.0f)) app.world().input().begin_frame();
  return 0;
}

}  // namespace engine
