// The demo scene filled up to N mesh objects, run as the program runs it: the world's whole frame
// (UI layout included), the render system's scene walk and draw, and the swap, at 1280x720.
// Needs a display: run through tools/xvfb_run_test.sh to measure Mesa's llvmpipe.
// Set SKY_RENDER_SCREENSHOT=path to keep a picture of the 200-object frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/app/systems.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/register_engine_types.h"
#include "engine/render/render_components.h"
#include "engine/render/render_system.h"
#include "engine/render/scene_frame.h"

namespace {

using namespace engine;

// Adds coloured primitives on a grid in front of the demo camera until the world holds `count`.
void fill_to(World& world, int count) {
  constexpr PrimitiveMesh shapes[] = {PrimitiveMesh::cube, PrimitiveMesh::sphere, PrimitiveMesh::capsule,
                                      PrimitiveMesh::cylinder};
  int have = int(world.find_objects_of_type<MeshRenderer>().size());
  for (int i = 0; have < count; ++i, ++have) {
    GameObject& obj = world.create_object("filler");
    obj.transform().set_position({(i % 20 - 9.5f) * 2.5f, 0.6f, 10.0f + (i / 20) * 4.0f});
    obj.transform().set_rotation(euler(0, 17.0f * i, 0));
    obj.add_component<MeshFilter>().mesh = shapes[i % 4];
    auto& r = obj.add_component<MeshRenderer>();
    r.color = {0.3f + 0.6f * (i % 3 == 0), 0.3f + 0.6f * (i % 3 == 1), 0.3f + 0.6f * (i % 3 == 2), 1};
  }
}

struct DemoWorld {
  Log log;
  Registry registry;
  std::unique_ptr<World> world;
  std::unique_ptr<DataLoader> loader;
  std::unique_ptr<EngineSystems> systems;

  DemoWorld(bool windowed, int objects) {
    register_engine_types(registry);
    world = std::make_unique<World>(registry, log);
    loader = std::make_unique<DataLoader>(registry, SKY_TEST_DATA_DIR);
    world->set_data_loader(loader.get());
    SystemOptions options;
    options.headless = !windowed;
    systems = std::make_unique<EngineSystems>(*world, options);
    loader->build(*world, loader->parse_scene("demo"));
    fill_to(*world, objects);
  }
  ~DemoWorld() {
    world->unload_scene_objects();
    systems.reset();
  }
};

void BM_demo_frame(benchmark::State& state) {
  DemoWorld demo(true, int(state.range(0)));
  RenderSystem* render = demo.systems->get<RenderSystem>();
  if (!render || !render->ready()) {
    state.SkipWithError("no display: run through tools/xvfb_run_test.sh");
    return;
  }
  auto frame = [&] {
    demo.world->input().begin_frame();
    render->sync_screen_size();
    demo.world->frame(1.0f / 60.0f);
    render->window()->swap();
  };
  for (int i = 0; i < 3; ++i) frame();  // text textures, shaders and buffers warm up
  for (auto _ : state) frame();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws"] = render->renderer()->last_stats().items;
  state.counters["ui_quads"] = render->renderer()->last_stats().ui_quads;
  if (const char* path = std::getenv("SKY_RENDER_SCREENSHOT"); path && state.range(0) == 200) {
    demo.world->frame(1.0f / 60.0f);
    render->save_screenshot(path);
  }
}
BENCHMARK(BM_demo_frame)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side alone: walking the components into a frame description.
void BM_collect_scene(benchmark::State& state) {
  DemoWorld demo(false, int(state.range(0)));
  FrameDesc frame;
  for (auto _ : state) {
    collect_scene(*demo.world, nullptr, frame);
    benchmark::DoNotOptimize(frame.items.data());
  }
  state.counters["items"] = double(frame.items.size());
}
BENCHMARK(BM_collect_scene)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
