#pragma once
#include <cmath>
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
  // Frames per second over unscaled frame time, smoothed over about half a second so a text showing it
  // is readable; 0 before the first frame.
  float frames_per_second = 0;
  // The frame rate the window loop holds to when vsync does not: 0 uncapped, -1 the program's choice
  // (a --fps-cap flag wins over either).
  int target_frame_rate = -1;

  // The step of whatever is running: the fixed step inside fixed_update, the frame step otherwise.
  float delta_time() const { return in_fixed_step ? fixed_delta_time : frame_delta; }

  // Frames over seconds, both fading with a half-second time constant: a long frame counts for its
  // length, not more.
  void measure_frame_rate(float unscaled_seconds) {
    if (unscaled_seconds <= 0) return;
    const double fade = std::exp(-double(unscaled_seconds) / 0.5);
    recent_frames_ = recent_frames_ * fade + 1;
    recent_seconds_ = recent_seconds_ * fade + unscaled_seconds;
    frames_per_second = float(recent_frames_ / recent_seconds_);
  }

 private:
  double recent_frames_ = 0;
  double recent_seconds_ = 0;
};

}  // namespace engine
