#pragma once
// A world with the game's types and a tiny data folder whose "main_menu" and "assult_scene" scenes
// hold one marker object each, so scene changes can be seen without the real content.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/world.h"
#include "engine/ui/widgets/graphics.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace menus_test {

struct MenuWorld : sky_test::WorldFixture {
  explicit MenuWorld(const sky_test::RegisterFn& extra = {}, const std::string& data = SKY_MENUS_TEST_DATA)
      : sky_test::WorldFixture(
            [extra](engine::Registry& r) {
              game::register_game_types(r);
              if (extra) extra(r);
            },
            data) {}

  template <class T>
  T& make(const std::string& name = "obj", bool active = true) {
    engine::GameObject& o = world.create_object(name);
    if (!active) o.set_active(false);
    return world.add_component<T>(o);
  }
  engine::GameObject& text_object(const std::string& name, const std::string& text = "") {
    engine::GameObject& o = world.create_object(name);
    world.add_component<engine::Text>(o).text = text;
    return o;
  }
  engine::GameObject& image_object(const std::string& name) {
    engine::GameObject& o = world.create_object(name);
    world.add_component<engine::Image>(o);
    return o;
  }
  engine::GameObject& panel(const std::string& name, bool active = true) {
    engine::GameObject& o = world.create_object(name);
    o.set_active(active);
    return o;
  }
  static std::string text(const engine::GameObject& o) { return o.get_component<engine::Text>()->text; }
  // Steps frames until `done` holds, giving the scene loader's worker thread time to run between
  // frames; false when it never holds.
  bool step_until(const std::function<bool()>& done, int max_frames = 20000) {
    for (int i = 0; i < max_frames && !done(); ++i) {
      step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  bool in_scene(const std::string& marker) const { return world.find(marker) != nullptr; }
};

}  // namespace menus_test
