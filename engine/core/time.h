#pragma once
#include <cstdint>

namespace engine {

inline constexpr float kFixedDeltaTime = 0.02f;

// Clocks of the world. Game time advances by frame time × time scale; unscaled and real time do not
// stop when the time scale is 0.
struct Time {
  double time = 0;           // game time at the start of this frame's update
  double unscaled_time = 0;  // sum of unscaled frame times
  double fixed_time = 0;     // game time of the last fixed step
  float frame_delta = 0;     // this frame's game-time step
  float unscaled_delta_time = 0;
  float fixed_delta_time = kFixedDeltaTime;
  float time_scale = 1;
  uint64_t frame_count = 0;
  bool in_fixed_step = false;

  // The step of whatever is running: the fixed step inside fixed_update, the frame step otherwise.
  float delta_time() const { return in_fixed_step ? fixed_delta_time : frame_delta; }
};

}  // namespace engine
