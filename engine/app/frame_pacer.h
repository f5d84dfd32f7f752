#pragma once
// Frame pacing of the window loop. Vsync paces where the display offers it; otherwise FramePacer holds
// the loop to a frame-rate cap. Headless runs are never paced.
#include <functional>
#include <optional>
#include <utility>

namespace engine {

inline constexpr int default_frame_cap = 60;
inline constexpr int hidden_frame_rate = 30;  // a minimised window: nothing is seen

// The cap in force: the --fps-cap flag, else the game's setting (Time::target_frame_rate, -1 when the
// game has none), else 60. 0 is uncapped.
int frame_cap(std::optional<int> flag, int game_setting);

struct PacerClock {
  std::function<double()> now;        // seconds, monotonic
  std::function<void(double)> sleep;  // sleeps about this many seconds, maybe longer
};

class FramePacer {
 public:
  // Sleeping overshoots by up to about a millisecond, so the pacer sleeps to this much before the
  // deadline and spins the rest on the clock.
  static constexpr double spin_seconds = 0.001;

  explicit FramePacer(PacerClock clock) : clock_(std::move(clock)) {}

  // 0 or less: wait() returns at once.
  void set_frame_rate(int fps);
  int frame_rate() const { return fps_; }

  // Returns when the next frame is due, once per frame. Frames are due at even steps; a frame that ran
  // more than a step late starts the steps anew rather than rushing the next ones to catch up.
  void wait();

 private:
  PacerClock clock_;
  int fps_ = 0;
  double next_ = -1;
};

// Vsync the driver accepted may still not wait (a virtual display, a hidden window). Each run of
// sample_frames frames at a rate well above the display's refresh says it does not, for good.
class VsyncWatch {
 public:
  static constexpr int sample_frames = 60;
  static constexpr double tolerance = 1.25;

  // refresh_hz 0 (unknown) is taken as 60.
  explicit VsyncWatch(int refresh_hz) : refresh_hz_(refresh_hz > 0 ? refresh_hz : 60) {}

  void feed(double frame_seconds);
  bool pacing() const { return pacing_; }
  int refresh_hz() const { return refresh_hz_; }

 private:
  int refresh_hz_;
  int frames_ = 0;
  double seconds_ = 0;
  bool pacing_ = true;
};

}  // namespace engine
