#pragma once
// The clip player: named clips that play, cross-fade and blend by weight, each with its own time and
// speed. update(dt) advances every playing clip and samples their normalised blend into pose().
//
// Time rules: stop() rewinds to 0. A "once" clip that reaches its end stops by itself but keeps its
// time at the end (normalised time 1), so "past 0.9" checks made after the last frame still hold;
// playing it again rewinds. Play time of loop / ping_pong / clamp_forever clips keeps growing, so
// their normalised time counts whole passes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/pose.h"

namespace engine {

class Log;

class ClipState {
 public:
  const std::string& name() const { return name_; }
  const Clip& clip() const { return binding_.clip(); }
  float time() const { return time_; }
  void set_time(float t) {
    time_ = t;
    finished_ = false;
  }
  float normalized_time() const { return time_ / length(); }
  void set_normalized_time(float n) { set_time(n * length()); }
  float speed() const { return speed_; }
  void set_speed(float s) { speed_ = s; }
  float length() const { return binding_.clip().length; }
  float weight() const { return weight_; }
  void set_weight(float w) {
    weight_ = w;
    fade_rate_ = 0;
  }
  WrapMode wrap_mode() const { return wrap_; }
  void set_wrap_mode(WrapMode w) { wrap_ = w; }
  bool enabled() const { return enabled_; }

 private:
  friend class ClipPlayer;
  ClipState(std::string name, Binding binding)
      : name_(std::move(name)), binding_(std::move(binding)), wrap_(binding_.clip().wrap) {}

  std::string name_;
  Binding binding_;
  WrapMode wrap_;
  float time_ = 0;
  float speed_ = 1;
  float weight_ = 0;
  float target_weight_ = 0;
  float fade_rate_ = 0;  // weight per second towards target_weight_; 0 = not fading
  bool stop_when_faded_ = false;
  bool enabled_ = false;
  bool finished_ = false;
};

class ClipPlayer {
 public:
  // `log` (may be null) receives one line per call naming an unknown clip.
  explicit ClipPlayer(const Log* log = nullptr) : log_(log) {}

  // Adds under the clip's own name, or `name`; a name already present is replaced.
  void add_clip(std::shared_ptr<const Clip> clip);
  void add_clip(std::shared_ptr<const Clip> clip, std::string name);
  size_t clip_count() const { return states_.size(); }
  const std::string& clip_name(size_t index) const;  // in the order added
  bool has_clip(std::string_view name) const { return find(name) != nullptr; }

  // Each returns false (and logs) for an unknown clip.
  bool play(std::string_view name);  // full weight now; stops every other clip
  // Fades `name` in and, with stop_others, every other playing clip out, linearly over `duration` s.
  bool cross_fade(std::string_view name, float duration = 0.3f, bool stop_others = true);
  // Fades `name` towards target_weight over `duration` s, leaving other clips alone.
  bool blend(std::string_view name, float target_weight = 1.f, float duration = 0.3f);
  void stop(std::string_view name);
  void stop_all();
  bool is_playing(std::string_view name) const;
  bool is_playing() const;

  // Per-clip state; null for an unknown name. Pointers stay valid until the clip is replaced.
  ClipState* state(std::string_view name);
  const ClipState* state(std::string_view name) const;
  ClipState* state_at(size_t index) { return states_[index].get(); }

  // Name-based shorthands: an unknown name logs and reads as 0 / is ignored.
  float time(std::string_view name) const;
  void set_time(std::string_view name, float t);
  float normalized_time(std::string_view name) const;
  void set_normalized_time(std::string_view name, float n);
  float speed(std::string_view name) const;
  void set_speed(std::string_view name, float s);
  float length(std::string_view name) const;
  float weight(std::string_view name) const;

  void update(float dt);  // advance, then sample()
  void sample();          // samples the current times without advancing

  const PoseLayout& layout() const { return layout_; }
  const AnimPose& pose() const { return pose_; }
  // The value of each channel where no playing clip animates it; identity unless the owner sets it
  // from the scene (sized to the layout after every add_clip).
  AnimPose& rest_pose() { return rest_; }

 private:
  ClipState* find(std::string_view name) const;
  ClipState* find_or_log(std::string_view name) const;
  void stop_state(ClipState& s);
  void enable_state(ClipState& s);

  const Log* log_;
  std::vector<std::unique_ptr<ClipState>> states_;
  PoseLayout layout_;
  AnimPose rest_;
  AnimPose pose_;
  PoseBlender blender_;
};

}  // namespace engine
