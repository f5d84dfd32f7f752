#pragma once
// A world for tests of engine systems and the game: the core fixture plus the engine's component
// types, an in-memory profile and, on request, the frame-loop systems (physics, navigation, UI...).
#include <filesystem>
#include <memory>

#include "engine/app/systems.h"
#include "engine/prefs/pref_store.h"
#include "tests/support/core_fixture.h"

namespace sky_test {

// A base of WorldFixture so that the profile outlives the world that points at it.
struct FixturePrefs {
  engine::MemoryPrefStore prefs;
};

class WorldFixture : public FixturePrefs, public CoreFixture {
 public:
  explicit WorldFixture(const RegisterFn& register_types = {},
                        std::filesystem::path data_dir = SKY_TEST_DATA_DIR);
  ~WorldFixture();

  // The engine's frame-loop systems, headless; absent until installed.
  std::unique_ptr<engine::EngineSystems> systems;
  engine::EngineSystems& install_systems(const engine::SystemOptions& options = {});
};

}  // namespace sky_test
