/*
 * Keeps every touch in raw_ and derives touches_, the unclaimed ones, from it after each change.
 * Touches and keys show as soon as they are fed, while mouse and wheel sums become readable at the
 * next begin_frame, which also clears the key edges and ages the touches.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace engine {

void Input::begin_frame() {
  std::erase_if(raw_, [this](const Touch& t) {
    const bool gone = t.phase == TouchPhase::ended || t.phase == TouchPhase::canceled;
    // Drops the claim with the touch; otherwise the next touch using the same finger id would
    // start out hidden.
    if (gone) claimed_.erase(t.finger_id);
    return gone;
  });
  for (auto& t : raw_) {
    t.phase = TouchPhase::stationary;
    t.delta_position = vec2(0);
  }
  pressed_.clear();
  released_.clear();
  frame_axes_ = mouse_axes_;
  mouse_axes_ = vec2(0);
  frame_wheel_ = wheel_;
  wheel_ = vec2(0);
  rebuild();
}

Touch* Input::find_raw(int finger) {
  for (auto& t : raw_)
    if (t.finger_id == finger) return &t;
  return nullptr;
}

void Input::touch_down(int finger, vec2 pos) {
  // A repeated press restarts the existing entry, so finger ids stay unique in raw_.
  if (Touch* t = find_raw(finger)) {
    *t = {finger, pos, vec2(0), TouchPhase::began};
  } else {
    raw_.push_back({finger, pos, vec2(0), TouchPhase::began});
  }
  rebuild();
}

void Input::touch_move(int finger, vec2 pos) {
  Touch* t = find_raw(finger);
  if (!t) return;
  // Moves within a frame add up: x going 10, 12, 15 gives a delta of 5.
  t->delta_position += pos - t->position;
  t->position = pos;
  // A touch that began this frame keeps that phase, so readers do not miss its start.
  if (t->phase != TouchPhase::began) t->phase = TouchPhase::moved;
  rebuild();
}

void Input::touch_up(int finger, vec2 pos, bool canceled) {
  Touch* t = find_raw(finger);
  if (!t) return;
  t->delta_position += pos - t->position;
  t->position = pos;
  t->phase = canceled ? TouchPhase::canceled : TouchPhase::ended;
  rebuild();
}

void Input::key_down(const std::string& key) {
  // Key repeat while held adds no second press.
  if (held_.insert(key).second) pressed_.insert(key);
}

void Input::key_up(const std::string& key) {
  if (held_.erase(key)) released_.insert(key);
}

float Input::axis(const std::string& name) const {
  if (name == "Mouse X") return frame_axes_.x;
  if (name == "Mouse Y") return frame_axes_.y;
  return 0;
}

const Touch* Input::touch(int finger) const {
  for (const auto& t : touches_)
    if (t.finger_id == finger) return &t;
  return nullptr;
}

void Input::claim(int finger) {
  claimed_.insert(finger);
  rebuild();
}

void Input::rebuild() {
  // Refilling invalidates pointers from touch(), so do not keep them across feeding or claims.
  touches_.clear();
  for (const auto& t : raw_)
    if (!claimed_.contains(t.finger_id)) touches_.push_back(t);
}

}  // namespace engine
