#pragma once
// The state-machine animator: named states that each play one clip, typed parameters, and
// transitions with conditions, exit time and a timed cross-fade.
//
// Controller JSON:
//   { "parameters": [ { "name": "running", "type": "bool", "default": false },   // bool | int | float |
//   trigger
//                     { "name": "shoot", "type": "trigger" } ],
//     "states": [ { "name": "idle", "clip": "idle", "speed": 1, "loop": true, "tag": "calm" } ],
//     "default_state": "idle",                                  // first state when absent
//     "transitions": [ { "from": "idle", "to": "run",            // "from": "any" = from every state
//                        "conditions": [ { "parameter": "running", "mode": "if" } ],
//                        "has_exit_time": false, "exit_time": 1.0, "duration": 0.25 } ] }
// Condition modes: if / if_not (bool, trigger), greater / less (int, float), equals / not_equals
// (int, float); the last four need "threshold". A state's "clip" may be absent (an empty state of
// length 1 s); "loop" defaults to the clip's own wrap mode. "duration" is in seconds (default 0.25).
//
// Run-time rules, as game code expects of a state machine:
// - During a transition the current state is still the source; next_state_name() is the target.
//   A running transition is not interrupted.
// - Transitions from "any" are tried first, then those of the current state, in file order; the
//   first that passes fires, and the triggers its conditions use are consumed. An "any" transition
//   never re-enters the state it would leave.
// - Exit time is normalised: below 1 it is met each time the state's time passes that fraction of a
//   pass; at 1 or more it is met from then on. Normalised time keeps growing on looping states.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/pose.h"

namespace engine {

class Log;

enum class ParameterType { boolean, integer, real, trigger };
enum class ConditionMode { if_true, if_not, greater, less, equals, not_equals };

struct ParameterDef {
  std::string name;
  ParameterType type = ParameterType::boolean;
  float default_value = 0;  // bool / trigger: 0 or 1
};

struct Condition {
  int parameter = 0;  // index into ControllerData::parameters
  ConditionMode mode = ConditionMode::if_true;
  float threshold = 0;
};

struct TransitionDef {
  int from = -1;  // -1 = any state
  int to = 0;
  std::vector<Condition> conditions;
  bool has_exit_time = false;
  float exit_time = 1;
  float duration = 0.25f;  // seconds
};

struct StateDef {
  std::string name;
  std::string clip;  // empty: no clip
  float speed = 1;
  std::optional<bool> loop;
  std::string tag;
};

struct ControllerData {
  std::vector<ParameterDef> parameters;
  std::vector<StateDef> states;
  int default_state = 0;
  std::vector<TransitionDef> transitions;

  int find_state(std::string_view name) const;      // -1 when absent
  int find_parameter(std::string_view name) const;  // -1 when absent
};

// Throw AnimDataError "file: path: expected ...".
ControllerData parse_controller(const nlohmann::json& json, std::string_view file);
std::shared_ptr<const ControllerData> load_controller_file(const std::string& path);

// A controller with its clips resolved and bound, shared by every animator of one model, so making
// an animator does no string work.
class BoundController {
 public:
  // Throws AnimDataError naming `file` and the state whose clip is not in `clips`.
  BoundController(std::shared_ptr<const ControllerData> data, const ClipLibrary& clips,
                  std::string_view file = "controller");

  const ControllerData& data() const { return *data_; }
  const PoseLayout& layout() const { return layout_; }

 private:
  friend class StateMachine;
  struct State {
    std::optional<Binding> binding;
    WrapMode wrap = WrapMode::loop;
    float length = 1;
  };
  std::shared_ptr<const ControllerData> data_;
  PoseLayout layout_;
  std::vector<State> states_;
  std::vector<int> any_transitions_;
  std::vector<std::vector<int>> state_transitions_;  // per source state
};

class StateMachine {
 public:
  // `log` (may be null) receives one line per call naming an unknown state or parameter.
  explicit StateMachine(std::shared_ptr<const BoundController> controller, const Log* log = nullptr);

  // Parameters. A wrong name or type logs and is ignored (reads as false / 0).
  void set_bool(std::string_view name, bool value);
  void set_int(std::string_view name, int value);
  void set_float(std::string_view name, float value);
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  bool get_bool(std::string_view name) const;  // also reads a trigger
  int get_int(std::string_view name) const;
  float get_float(std::string_view name) const;
  bool has_parameter(std::string_view name) const;

  const std::string& current_state_name() const;
  bool is_in_state(std::string_view name) const;
  bool current_state_has_tag(std::string_view tag) const;
  float normalized_time() const;  // of the current state
  float current_state_length() const;
  bool is_in_transition() const { return next_ >= 0; }
  const std::string& next_state_name() const;  // empty outside a transition
  float transition_progress() const;           // 0..1, 0 outside a transition

  // Jumps to a state at a normalised time, ending any transition.
  void play(std::string_view state, float normalized_time = 0);
  // Starts a timed transition to a state from its beginning.
  void cross_fade(std::string_view state, float duration);

  float speed() const { return speed_; }
  void set_speed(float s) { speed_ = s; }

  void update(float dt);  // advance, take at most one transition, then sample()
  void sample();

  const BoundController& controller() const { return *ctrl_; }
  const PoseLayout& layout() const { return ctrl_->layout(); }
  const AnimPose& pose() const { return pose_; }
  AnimPose& rest_pose() { return rest_; }

 private:
  struct Value {
    float number = 0;   // int and float parameters
    bool flag = false;  // bool and trigger parameters
  };
  int param(std::string_view name, ParameterType a, ParameterType b) const;
  int state_or_log(std::string_view name) const;
  float state_normalized(int state, float time) const;
  bool passes(const TransitionDef& t, float prev_norm, float norm) const;
  bool try_transitions(float prev_norm, float norm);
  void begin_transition(int to, float duration);

  std::shared_ptr<const BoundController> ctrl_;
  const Log* log_;
  std::vector<Value> params_;
  int current_ = 0;
  float time_ = 0;  // seconds of state playback (already scaled by speeds)
  int next_ = -1;
  float next_time_ = 0;
  float fade_elapsed_ = 0;
  float fade_duration_ = 0;
  float speed_ = 1;
  AnimPose rest_;
  AnimPose pose_;
  PoseBlender blender_;
};

}  // namespace engine
