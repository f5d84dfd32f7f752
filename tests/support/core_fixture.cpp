/*
 * Builds the test world and advances it; stepping, timed runs and touches all go through
 * `input_frame`, which begins the input frame, feeds it, then runs one world frame.
 */
#include "tests/support/core_fixture.h"

namespace sky_test {

namespace {
// Runs inside the initializer list so the types are registered, and their statics reset, before
// the world is constructed.
engine::Registry& filled(engine::Registry& r, const RegisterFn& f) {
  if (f) f(r);
  r.reset_statics();
  return r;
}
}  // namespace

CoreFixture::CoreFixture(const RegisterFn& register_types, std::filesystem::path data_dir)
    : world_ptr(std::make_unique<engine::World>(filled(registry, register_types), log)),
      world(*world_ptr),
      loader(registry, std::move(data_dir)),
      scenes(world, loader) {}

CoreFixture::~CoreFixture() {
  // Objects go first, so whatever they change in class-wide fields while unloading is reset too.
  world.unload_scene_objects();
  registry.reset_statics();
}

void CoreFixture::step(int frames) {
  for (int i = 0; i < frames; ++i) input_frame([](engine::Input&) {});
}

void CoreFixture::input_frame(const std::function<void(engine::Input&)>& feed) {
  world.input().begin_frame();
  feed(world.input());
  world.frame(frame_time);
}

void CoreFixture::run_game_seconds(float seconds) {
  // The small slack keeps rounding in the summed frame times from costing an extra frame.
  const double until = world.time().time + seconds - 1e-6;
  do step();
  while (world.time().time < until);
}

void CoreFixture::touch_down(int finger, engine::vec2 pos) {
  input_frame([&](engine::Input& in) { in.touch_down(finger, pos); });
}

void CoreFixture::touch_move(int finger, engine::vec2 pos) {
  input_frame([&](engine::Input& in) { in.touch_move(finger, pos); });
}

void CoreFixture::touch_up(int finger, engine::vec2 pos) {
  input_frame([&](engine::Input& in) { in.touch_up(finger, pos); });
}

void CoreFixture::tap(engine::vec2 pos) {
  touch_down(0, pos);
  touch_up(0, pos);
}

}  // namespace sky_test
