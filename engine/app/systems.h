#pragma once
// The engine's frame-loop systems (physics, navigation, animation, UI, audio, render), created in frame
// order and plugged into a world. The program and the test fixture build the same set.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {

struct SystemOptions {
  bool headless = true;  // no window: nothing renders, audio uses the null device
  int screen_width = 1280;
  int screen_height = 720;
  std::string platform = "android";  // what the game is told it runs on: android, desktop or ios
  std::filesystem::path audio_out;   // set: the sound is recorded to this WAV file instead of played
};

class EngineSystems {
 public:
  EngineSystems(World& world, const SystemOptions& options);
  ~EngineSystems();
  EngineSystems(const EngineSystems&) = delete;
  EngineSystems& operator=(const EngineSystems&) = delete;

  template <class S>
  S* get() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    return nullptr;
  }

 private:
  template <class S, class... A>
  S& add(A&&... args);

  World& world_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
};

}  // namespace engine
