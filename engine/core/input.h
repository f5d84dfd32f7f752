#pragma once
// This frame's input: touches with finger ids and phases (the mouse acts as finger 0), keys and the
// mouse axes. The platform layer or a test feeds it before the frame runs.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { began, moved, stationary, ended, canceled };

struct Touch {
  int finger_id = 0;
  vec2 position{0};        // pixels, origin bottom-left as the mainstream engines report it
  vec2 delta_position{0};  // since last frame
  TouchPhase phase = TouchPhase::began;
};

class Input {
 public:
  // Called by the feeder at the start of each frame: ended touches leave, the rest become stationary.
  void begin_frame();

  // Feeding (platform layer and tests).
  void touch_down(int finger, vec2 pos);
  void touch_move(int finger, vec2 pos);
  void touch_up(int finger, vec2 pos, bool canceled = false);
  void key_down(const std::string& key);
  void key_up(const std::string& key);
  void add_mouse_axes(vec2 delta) { mouse_axes_ += delta; }
  // Mouse wheel notches (x right, y away from the user), summed like the axes.
  void add_wheel(vec2 notches) { wheel_ += notches; }
  void set_mouse_position(vec2 pos) { mouse_position_ = pos; }

  // Reading (game code). Touches that a UI widget took are not listed.
  const std::vector<Touch>& touches() const { return touches_; }
  int touch_count() const { return int(touches_.size()); }
  const Touch* touch(int finger) const;
  bool key(const std::string& name) const { return held_.contains(name); }
  bool key_pressed(const std::string& name) const { return pressed_.contains(name); }
  bool key_released(const std::string& name) const { return released_.contains(name); }
  // "Mouse X" / "Mouse Y" as the mainstream engines name them: this frame's mouse movement.
  float axis(const std::string& name) const;
  vec2 mouse_position() const { return mouse_position_; }
  // This frame's mouse wheel notches.
  vec2 wheel() const { return frame_wheel_; }

  // The UI takes a touch for itself: it disappears from touches() for the rest of its life.
  void claim(int finger);
  bool claimed(int finger) const { return claimed_.contains(finger); }
  // All touches including claimed ones (for the UI's own routing).
  const std::vector<Touch>& raw_touches() const { return raw_; }

 private:
  void rebuild();
  Touch* find_raw(int finger);

  std::vector<Touch> raw_;
  std::vector<Touch> touches_;
  std::unordered_set<int> claimed_;
  std::unordered_set<std::string> held_, pressed_, released_;
  vec2 mouse_axes_{0};
  vec2 mouse_position_{0};
  vec2 frame_axes_{0};
  vec2 wheel_{0}, frame_wheel_{0};
};

}  // namespace engine
