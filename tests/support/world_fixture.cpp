/*
 * Extends the core fixture with the engine's component types, a preference store and, on request,
 * the frame-loop systems.
 */
#include "tests/support/world_fixture.h"

#include "engine/register_engine_types.h"

namespace sky_test {

WorldFixture::WorldFixture(const RegisterFn& register_types, std::filesystem::path data_dir)
    : CoreFixture(
          [&register_types](engine::Registry& r) {
            engine::register_engine_types(r);
            if (register_types) register_types(r);
          },
          std::move(data_dir)) {
  world.set_prefs(&prefs);
}

WorldFixture::~WorldFixture() {
  // Objects are unloaded while the systems still exist; the base destructor would do it too late.
  world.unload_scene_objects();
  systems.reset();
}

engine::EngineSystems& WorldFixture::install_systems(const engine::SystemOptions& options) {
  systems = std::make_unique<engine::EngineSystems>(world, options);
  return *systems;
}

}  // namespace sky_test
