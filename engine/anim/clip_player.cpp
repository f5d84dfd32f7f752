/*
 * Keeps a list of named clip states and turns the enabled ones into a single blended pose. play,
 * cross_fade, blend and stop only change times, weights and flags; pose_ follows at the next
 * update or sample. Each update moves fades and times, samples, and only then stops the clips that
 * ended, so their last frame still counts. The states are bound to one shared layout_, which also
 * gives rest_ and pose_ their size.
 */
#include "engine/anim/clip_player.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"

namespace engine {

void ClipPlayer::add_clip(std::shared_ptr<const Clip> clip) {
  assert(clip);
  // Copied before the move, because the order in which call arguments are initialised is not fixed
  // and `clip` could already be empty when its name was read.
  std::string name = clip->name;
  add_clip(std::move(clip), std::move(name));
}

void ClipPlayer::add_clip(std::shared_ptr<const Clip> clip, std::string name) {
  assert(clip);
  // The Binding is built first because it receives layout_, whose counts size both poses right
  // after.
  std::unique_ptr<ClipState> s(new ClipState(name, Binding(std::move(clip), layout_)));
  rest_.resize(layout_.slot_count(), layout_.float_count());
  pose_.resize(layout_.slot_count(), layout_.float_count());
  for (auto& existing : states_) {
    if (existing->name_ == name) {
      // The replacement keeps the old place in the order but starts disabled, at time 0 and weight
      // 0, even if the old clip was playing.
      existing = std::move(s);
      return;
    }
  }
  states_.push_back(std::move(s));
}

const std::string& ClipPlayer::clip_name(size_t index) const {
  assert(index < states_.size());
  return states_[index]->name_;
}

// states_ holds pointers, so this const method can return a mutable state and serve both the
// getters and the calls that change a clip.
ClipState* ClipPlayer::find(std::string_view name) const {
  for (const auto& s : states_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

ClipState* ClipPlayer::find_or_log(std::string_view name) const {
  ClipState* s = find(name);
  if (!s && log_) log_->warning("animation: no clip named \"" + std::string(name) + "\"");
  return s;
}

ClipState* ClipPlayer::state(std::string_view name) {
  return find(name);
}
const ClipState* ClipPlayer::state(std::string_view name) const {
  return find(name);
}

// Speed and wrap mode are left alone, so values set by the caller still apply at the next play.
void ClipPlayer::stop_state(ClipState& s) {
  s.enabled_ = false;
  s.finished_ = false;
  s.time_ = 0;
  s.weight_ = 0;
  s.target_weight_ = 0;
  s.fade_rate_ = 0;
  s.stop_when_faded_ = false;
}

// A clip that is already running keeps its time, so calling play on it again does not rewind it.
void ClipPlayer::enable_state(ClipState& s) {
  // A clip that starts after finishing once begins again from the top.
  if (s.finished_) {
    s.time_ = 0;
    s.finished_ = false;
  }
  s.enabled_ = true;
}

bool ClipPlayer::play(std::string_view name) {
  ClipState* target = find_or_log(name);
  if (!target) return false;
  for (auto& s : states_)
    if (s.get() != target) stop_state(*s);
  enable_state(*target);
  target->weight_ = 1;
  target->target_weight_ = 1;
  // Ends a fade still under way, which would otherwise go on moving the weight in update.
  target->fade_rate_ = 0;
  target->stop_when_faded_ = false;
  return true;
}

bool ClipPlayer::cross_fade(std::string_view name, float duration, bool stop_others) {
  ClipState* target = find_or_log(name);
  if (!target) return false;
  // A zero duration would divide by zero below, so the change is made at once.
  if (duration <= 0) {
    if (stop_others) return play(name);
    return blend(name, 1.f, 0.f);
  }
  // Weight per second: a duration of 0.5 gives 2, which takes a weight from 0 to 1 in half a
  // second.
  const float rate = 1.f / duration;
  if (stop_others) {
    for (auto& s : states_) {
      if (s.get() == target || !s->enabled_) continue;
      s->target_weight_ = 0;
      s->fade_rate_ = rate;
      s->stop_when_faded_ = true;
    }
  }
  enable_state(*target);
  target->target_weight_ = 1;
  target->fade_rate_ = rate;
  // The target may itself be fading out from an earlier call. With the flag left on, a later
  // set_weight(0) would make update stop it.
  target->stop_when_faded_ = false;
  return true;
}

bool ClipPlayer::blend(std::string_view name, float target_weight, float duration) {
  ClipState* target = find_or_log(name);
  if (!target) return false;
  enable_state(*target);
  target->target_weight_ = target_weight;
  // A clip blended to 0 stays enabled and its time runs on, unlike one faded out by cross_fade.
  target->stop_when_faded_ = false;
  if (duration <= 0) {
    target->weight_ = target_weight;
    target->fade_rate_ = 0;
  } else {
    target->fade_rate_ = 1.f / duration;
  }
  return true;
}

void ClipPlayer::stop(std::string_view name) {
  if (ClipState* s = find_or_log(name)) stop_state(*s);
}

void ClipPlayer::stop_all() {
  for (auto& s : states_) stop_state(*s);
}

bool ClipPlayer::is_playing(std::string_view name) const {
  const ClipState* s = find(name);
  return s && s->enabled_;
}

bool ClipPlayer::is_playing() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; });
}

float ClipPlayer::time(std::string_view name) const {
  const ClipState* s = find_or_log(name);
  return s ? s->time() : 0.f;
}
void ClipPlayer::set_time(std::string_view name, float t) {
  if (ClipState* s = find_or_log(name)) s->set_time(t);
}
float ClipPlayer::normalized_time(std::string_view name) const {
  const ClipState* s = find_or_log(name);
  return s ? s->normalized_time() : 0.f;
}
void ClipPlayer::set_normalized_time(std::string_view name, float n) {
  if (ClipState* s = find_or_log(name)) s->set_normalized_time(n);
}
float ClipPlayer::speed(std::string_view name) const {
  const ClipState* s = find_or_log(name);
  return s ? s->speed() : 0.f;
}
void ClipPlayer::set_speed(std::string_view name, float v) {
  if (ClipState* s = find_or_log(name)) s->set_speed(v);
}
float ClipPlayer::length(std::string_view name) const {
  const ClipState* s = find_or_log(name);
  return s ? s->length() : 0.f;
}
float ClipPlayer::weight(std::string_view name) const {
  const ClipState* s = find_or_log(name);
  return s ? s->weight() : 0.f;
}

void ClipPlayer::update(float dt) {
  assert(dt >= 0);
  for (auto& sp : states_) {
    ClipState& s = *sp;
    if (!s.enabled_) continue;
    if (s.fade_rate_ > 0) {
      const float step = s.fade_rate_ * dt;
      // Snapping avoids overshoot and lands exactly on the target, which the stop test after
      // sampling depends on. At weight 0.9, target 1, rate 4 and dt 0.05 the step is 0.2, so the
      // weight becomes 1.
      if (std::abs(s.target_weight_ - s.weight_) <= step) {
        s.weight_ = s.target_weight_;
        s.fade_rate_ = 0;
      } else {
        s.weight_ += s.weight_ < s.target_weight_ ? step : -step;
      }
    }
    s.time_ += dt * s.speed_;
    if (s.wrap_ == WrapMode::once) {
      const float len = s.length();
      // The test below 0 ends a clip played backwards, which finishes at time 0.
      if (s.time_ >= len || s.time_ < 0) {
        s.time_ = std::clamp(s.time_, 0.f, len);
        s.finished_ = true;
      }
    }
  }
  // Must come before the stops below: sample skips disabled clips, so the end pose would be lost.
  sample();
  for (auto& sp : states_) {
    ClipState& s = *sp;
    if (!s.enabled_) continue;
    if (s.finished_) {
      // Keep the end time so normalised-time checks still see the finished pass.
      const float t = s.time_;
      stop_state(s);
      s.time_ = t;
      // stop_state cleared the flag; enable_state needs it to rewind at the next play.
      s.finished_ = true;
    } else if (s.stop_when_faded_ && s.fade_rate_ == 0 && s.weight_ <= 0) {
      stop_state(s);
    }
  }
}

void ClipPlayer::sample() {
  blender_.begin(rest_);
  for (const auto& sp : states_) {
    const ClipState& s = *sp;
    if (!s.enabled_) continue;
    // Only the value passed on is wrapped. time_ itself keeps growing, which lets the normalised
    // time count passes.
    blender_.add(s.binding_, wrap_time(s.wrap_, s.time_, s.length()), s.weight_);
  }
  blender_.finish(pose_);
}

}  // namespace engine
