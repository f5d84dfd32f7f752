#pragma once
// The frame-rate cap setting: 30, 60 or unlimited, stored as "fps_cap" (frames per second, 0 for
// none) and handed to the world when created (the boot scene carries one, so the cap holds from the
// first frame) and whenever the player picks a step. A --fps-cap flag still wins over it.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace game {

class frame_rate_cap : public engine::Component {
 public:
  static constexpr int default_cap = 60;
  static constexpr int max_cap = 1000;
  static constexpr std::array<int, 3> steps{30, 60, 0};

  std::vector<engine::ObjectRef> ticks;  // one per step

  void awake() { apply(); }
  void on_enable() { apply(); }
  // n = 0: 30 fps, 1: 60 fps, any other: unlimited.
  void set_cap(int n);

  static void describe(engine::TypeInfo<frame_rate_cap>& t);

 private:
  void apply();
};

}  // namespace game
