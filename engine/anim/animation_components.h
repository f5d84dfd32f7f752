#pragma once
// The two components that move an object's child transforms from keyframe clips:
//
// Animation {clips [string], clip string, play_automatically bool, animate_off_screen bool}
//   A clip player. Each name in `clips` is a file anim/NAME.json and is played under that name;
//   `clip` is the default that play() starts (and that starts by itself on awake with
//   play_automatically).
// Animator {controller string, speed float}
//   A state machine from anim/controllers/NAME.json, with typed parameters and state queries.
//
// Both bind on first use (awake, or the first call): a file that is missing or malformed logs one line
// naming the file and JSON path, and the component then plays nothing and answers every query with
// false / 0. Poses are applied by AnimSystem after update; without an AnimSystem nothing binds.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/anim/pose_targets.h"
#include "engine/anim/state_machine.h"
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace engine {

class AnimSystem;

namespace anim_detail {
// Run-time state that a copied component (instantiate) must not share: copies start unbound.
template <class T>
struct Fresh {
  std::unique_ptr<T> value;
  PoseTargets targets;
  bool failed = false;
  Fresh() = default;
  Fresh(const Fresh&) {}
  Fresh& operator=(const Fresh&) { return *this; }
};
}  // namespace anim_detail

class Animation : public Component {
 public:
  std::vector<std::string> clips;
  std::string clip;
  bool play_automatically = true;
  bool animate_off_screen = false;

  static void describe(TypeInfo<Animation>& t);

  void awake();
  void on_enable();
  void on_disable();

  // Each returns false (and logs) for a clip that is not in `clips`.
  bool play();  // the default clip
  bool play(std::string_view name);
  bool cross_fade(std::string_view name, float seconds = 0.3f, bool stop_others = true);
  void stop();
  void stop(std::string_view name);
  bool is_playing() const;
  bool is_playing(std::string_view name) const;
  bool has_clip(std::string_view name) const;

  float time(std::string_view name) const;
  void set_time(std::string_view name, float t);
  float normalized_time(std::string_view name) const;
  void set_normalized_time(std::string_view name, float n);
  float speed(std::string_view name) const;
  void set_speed(std::string_view name, float s);
  float length(std::string_view name) const;
  float weight(std::string_view name) const;
  void set_animate_off_screen(bool on) { animate_off_screen = on; }

  // Null until bound.
  ClipPlayer* player() const;
  // The frame step (AnimSystem): advance by dt and write the pose.
  void advance(float dt);

 private:
  bool bind() const;
  mutable anim_detail::Fresh<ClipPlayer> live_;
};

class Animator : public Component {
 public:
  std::string controller;
  float speed = 1;  // playback speed of the whole machine

  static void describe(TypeInfo<Animator>& t);

  void on_enable();
  void on_disable();

  // A wrong name or type logs one line and is ignored.
  void set_bool(std::string_view name, bool value);
  void set_int(std::string_view name, int value);
  void set_float(std::string_view name, float value);
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  bool get_bool(std::string_view name) const;
  int get_int(std::string_view name) const;
  float get_float(std::string_view name) const;

  // Of the current state (during a transition still the source state); empty / false / 0 unbound.
  const std::string& current_state_name() const;
  bool current_state_is(std::string_view name) const;
  bool current_state_has_tag(std::string_view tag) const;
  float current_state_normalized_time() const;
  bool is_in_transition() const;
  const std::string& next_state_name() const;

  void play(std::string_view state, float normalized_time = 0);
  void cross_fade(std::string_view state, float seconds);
  void set_speed(float s) { speed = s; }

  // Null until bound.
  StateMachine* machine() const;
  void advance(float dt);

 private:
  bool bind() const;
  mutable anim_detail::Fresh<StateMachine> live_;
};

}  // namespace engine
