#include "tests/support/world_fixture.h"

#include "engine/register_engine_types.h"

namespace sky_test {

namespace {
engine::Registry& filled(engine::Registry& r, const RegisterFn& f) {
  engine::register_engine_types(r);
  if (f) f(r);
  r.reset_statics();
  return r;
}
}  // namespace

WorldFixture::WorldFixture(const RegisterFn& register_types, std::filesystem::path data_dir)
    : world_ptr(std::make_unique<engine::World>(filled(registry, register_types), log)),
      world(*world_ptr),
      loader(registry, std::move(data_dir)),
      scenes(world, loader) {
  world.set_prefs(&prefs);
}

WorldFixture::~WorldFixture() {
  world.unload_scene_objects();
  systems.reset();
  registry.reset_statics();
}

engine::EngineSystems& WorldFixture::install_systems(const engine::SystemOptions& options) {
  systems = std::make_unique<engine::EngineSystems>(world, options);
  return *systems;
}

void WorldFixture::step(int frames) {
  for (int i = 0; i < frames; ++i) input_frame([](engine::Input&) {});
}

void WorldFixture::input_frame(const std::function<void(engine::Input&)>& feed) {
  world.input().begin_frame();
  feed(world.input());
  world.frame(frame_time);
}

void WorldFixture::run_game_seconds(float seconds) {
  const double until = world.time().time + seconds - 1e-6;
  do step();
  while (world.time().time < until);
}

void WorldFixture::touch_down(int finger, engine::vec2 pos) {
  input_frame([&](engine::Input& in) { in.touch_down(finger, pos); });
}

void WorldFixture::touch_move(int finger, engine::vec2 pos) {
  input_frame([&](engine::Input& in) { in.touch_move(finger, pos); });
}

void WorldFixture::touch_up(int finger, engine::vec2 pos) {
  input_frame([&](engine::Input& in) { in.touch_up(finger, pos); });
}

void WorldFixture::tap(engine::vec2 pos) {
  touch_down(0, pos);
  touch_up(0, pos);
}

}  // namespace sky_test
