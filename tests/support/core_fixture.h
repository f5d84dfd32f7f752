#pragma once
// A world for engine_core tests: log capture, scenes and the data loader, fixed frame time, touch
// injection, and class-wide fields reset before and after each test. Links engine_core only; the
// engine's component types, profile store and frame-loop systems come with WorldFixture.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/data/type_registry.h"

namespace sky_test {

using RegisterFn = std::function<void(engine::Registry&)>;

class CoreFixture {
 public:
  explicit CoreFixture(const RegisterFn& register_types = {},
                       std::filesystem::path data_dir = SKY_TEST_DATA_DIR);
  ~CoreFixture();
  CoreFixture(const CoreFixture&) = delete;
  CoreFixture& operator=(const CoreFixture&) = delete;

  engine::Registry registry;
  engine::Log log;
  engine::LogCapture capture{log};
  std::unique_ptr<engine::World> world_ptr;
  engine::World& world;
  engine::DataLoader loader;
  engine::SceneManager scenes;
  float frame_time = 1.f / 60.f;

  void step(int frames = 1);
  // Steps until `seconds` of game time have passed (at least one frame).
  void run_game_seconds(float seconds);
  bool logged(const std::string& line) const { return capture.contains(line); }

  // Touch injection: each call is one frame of input.
  void touch_down(int finger, engine::vec2 pos);
  void touch_move(int finger, engine::vec2 pos);
  void touch_up(int finger, engine::vec2 pos);
  void tap(engine::vec2 pos);

  engine::GameObject& object(const std::string& name = "obj") { return world.create_object(name); }

 private:
  // One frame whose input is what `feed` adds after the frame's begin.
  void input_frame(const std::function<void(engine::Input&)>& feed);
};

}  // namespace sky_test
