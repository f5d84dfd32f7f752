/*
 * Sleeps then spins until each frame's due time, and measures the real frame rate to tell whether
 * vsync paces the loop.
 */
#include "engine/app/frame_pacer.h"

namespace engine {

int frame_cap(std::optional<int> flag, int game_setting) {
  if (flag) return *flag;
  return game_setting >= 0 ? game_setting : default_frame_cap;
}

void FramePacer::set_frame_rate(int fps) {
  if (fps == fps_) return;
  fps_ = fps;
  next_ = -1;
}

void FramePacer::wait() {
  if (fps_ <= 0) return;
  const double step = 1.0 / fps_;
  double now = clock_.now();
  if (next_ < 0 || now - next_ > step) next_ = now;
  while (next_ - now > spin_seconds) {
    clock_.sleep(next_ - now - spin_seconds);
    now = clock_.now();
  }
  while (now < next_) now = clock_.now();
  next_ += step;
}

void VsyncWatch::feed(double frame_seconds) {
  if (!pacing_) return;
  seconds_ += frame_seconds;
  if (++frames_ < sample_frames) return;
  // At 60 Hz the limit is 75 frames a second, so 60 frames summing to under 0.8 seconds switch
  // pacing_ off.
  if (seconds_ > 0 && frames_ / seconds_ > refresh_hz_ * tolerance) pacing_ = false;
  frames_ = 0;
  seconds_ = 0;
}

}  // namespace engine
