// Whole-frame cost at 1280x720: N lit, fogged objects over a gradient sky, a ground and a small HUD.
// Set SKY_RENDER_SCREENSHOT=path to keep a picture of the measured frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace {

using namespace engine;

// Builds the whole frame description once, so the timed loop measures drawing alone. The result
// holds count + 1 items, the last being the ground, and six HUD quads.
FrameDesc make_scene(int count) {
  FrameDesc f;
  CameraDesc& cam = f.cameras.emplace_back();
  cam.position = {0, 6, -4};
  cam.rotation = glm::angleAxis(glm::radians(12.0f), glm::vec3{1, 0, 0});
  f.fog = {true, {0.7f, 0.75f, 0.8f}, 0.012f};
  f.light.direction = {0.4f, -1.0f, 0.6f};
  constexpr PrimitiveMesh shapes[] = {PrimitiveMesh::cube, PrimitiveMesh::sphere, PrimitiveMesh::capsule,
                                      PrimitiveMesh::cylinder};
  for (int i = 0; i < count; ++i) {
    // Rows of 20 running away from the camera: i = 45 is column 5, row 2, placed at x = -9.9, z =
    // 14.
    const int col = i % 20, row = i / 20;
    DrawItem d;
    d.mesh = primitive_mesh_id(shapes[i % 4]);
    const glm::quat spin = glm::angleAxis(glm::radians(17.0f * i), glm::normalize(glm::vec3{0.3f, 1, 0.2f}));
    d.world = trs({(col - 9.5f) * 2.2f, 0.5f, 8.0f + row * 3.0f}, spin, glm::vec3{1.2f});
    // Each comparison counts as 0 or 1, so one channel rises to 1.0 while the others stay at 0.3,
    // cycling red, green, blue.
    d.material.base_colour = {0.3f + 0.7f * (i % 3 == 0), 0.3f + 0.7f * (i % 3 == 1),
                              0.3f + 0.7f * (i % 3 == 2), 1.0f};
    // Makes every tenth object half transparent, 20 out of 200, so blended drawing is part of the
    // cost.
    if (i % 10 == 0) {
      d.material.transparent = true;
      d.material.base_colour.a = 0.5f;
    }
    f.items.push_back(d);
  }
  DrawItem ground;
  ground.mesh = primitive_mesh_id(PrimitiveMesh::plane);
  ground.world = trs({0, -0.5f, 40}, {1, 0, 0, 0}, {20, 1, 20});
  ground.material.base_colour = {0.35f, 0.45f, 0.3f, 1};
  f.items.push_back(ground);
  UiQuad bar;
  bar.position = {40, 40};
  bar.size = {300, 24};
  bar.colour = {0.1f, 0.9f, 0.2f, 0.8f};
  bar.fill = {UiFill::horizontal, 0, true, 0.7f};
  f.ui.push_back(bar);
  UiQuad dial;
  dial.position = {1140, 580};
  dial.size = {100, 100};
  dial.colour = {1, 0.8f, 0.1f, 0.9f};
  dial.fill = {UiFill::radial360, 2, true, 0.25f};
  f.ui.push_back(dial);
  for (int i = 0; i < 4; ++i) {  // crosshair
    UiQuad q;
    // The first two quads are the horizontal arms, at x 620 to 630 and 650 to 660; the other two
    // are vertical, at y 340 to 350 and 370 to 380. They leave a gap around the screen centre
    // (640, 360).
    q.position = i < 2 ? glm::vec2{620.0f + 30.0f * i, 358.0f} : glm::vec2{638.0f, 340.0f + 30.0f * (i - 2)};
    q.size = i < 2 ? glm::vec2{10, 4} : glm::vec2{4, 10};
    q.colour = {1, 0, 0, 1};
    f.ui.push_back(q);
  }
  return f;
}

void BM_frame(benchmark::State& state) {
  Log log;
  auto window = Window::create({}, log);
  if (!window) {
    state.SkipWithError("no display: run through tools/xvfb_run_test.sh");
    return;
  }
  Renderer renderer(*window, log);
  const FrameDesc frame = make_scene(static_cast<int>(state.range(0)));
  renderer.draw(frame);  // warm up shaders and buffers
  window->swap();
  for (auto _ : state) {
    renderer.draw(frame);
    window->swap();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // Every pass draws the same frame, so the last frame's statistics stand for all of them.
  state.counters["draws"] = renderer.last_stats().items;
  state.counters["binds"] = renderer.last_stats().state_binds;
  if (const char* path = std::getenv("SKY_RENDER_SCREENSHOT"); path && state.range(0) == 200) {
    // A swap leaves the back buffer's contents undefined, so the frame is drawn again before it is
    // saved.
    renderer.draw(frame);
    renderer.save_screenshot(path);
  }
}
// With 0 objects the ground, sky and HUD remain, which gives the fixed cost. Wall time is used
// because CPU time would miss waiting in the swap.
BENCHMARK(BM_frame)->Arg(0)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
