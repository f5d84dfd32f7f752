/*
 * Reads a controller description, binds its states to clips and plays it back for each animator.
 * parse_controller() checks the JSON and turns state and parameter names into indices;
 * BoundController then resolves the clips and groups transitions by source state, keeping file
 * order. Each StateMachine shares that bound data and holds its own parameters, clocks and poses.
 * update() advances time, may take a transition through try_transitions(), passes() and
 * begin_transition(), and ends in sample(), which blends the pose.
 */
#include "engine/anim/state_machine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/json_reader.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using anim_json::Node;

std::optional<ParameterType> parameter_type(std::string_view s) {
  if (s == "bool") return ParameterType::boolean;
  if (s == "int") return ParameterType::integer;
  if (s == "float") return ParameterType::real;
  if (s == "trigger") return ParameterType::trigger;
  return std::nullopt;
}

std::optional<ConditionMode> condition_mode(std::string_view s) {
  if (s == "if") return ConditionMode::if_true;
  if (s == "if_not") return ConditionMode::if_not;
  if (s == "greater") return ConditionMode::greater;
  if (s == "less") return ConditionMode::less;
  if (s == "equals") return ConditionMode::equals;
  if (s == "not_equals") return ConditionMode::not_equals;
  return std::nullopt;
}

bool is_flag(ParameterType t) {
  return t == ParameterType::boolean || t == ParameterType::trigger;
}

// Resolves a name against the states already in c, so it must run after the state list is
// complete. An unknown name fails at the JSON node that holds it.
int state_index(const ControllerData& c, const Node& n) {
  const std::string name = n.string();
  const int i = c.find_state(name);
  if (i < 0) n.fail("the name of a state");
  return i;
}

}  // namespace

int ControllerData::find_state(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

int ControllerData::find_parameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return int(i);
  return -1;
}

// Parameters are read first, then states, then the default state and transitions, because the
// later sections store indices into the earlier lists. Within the state list order is free: a
// transition may name any state in it.
ControllerData parse_controller(const nlohmann::json& json, std::string_view file) {
  Node root(json, file, "");
  root.expect_object();
  ControllerData c;

  if (auto params = root.optional_field("parameters")) {
    const size_t n = params->array_size();
    for (size_t i = 0; i < n; ++i) {
      Node p = params->at(i);
      ParameterDef def;
      Node name = p.field("name");
      def.name = name.string();
      if (def.name.empty() || c.find_parameter(def.name) >= 0) name.fail("a unique parameter name");
      Node type = p.field("type");
      auto t = parameter_type(type.string());
      if (!t) type.fail("one of bool, int, float, trigger");
      def.type = *t;
      if (auto d = p.optional_field("default")) {
        switch (def.type) {
          case ParameterType::boolean:
          case ParameterType::trigger:
            def.default_value = d->boolean() ? 1.f : 0.f;
            break;
          case ParameterType::integer:
            def.default_value = float(d->integer());
            break;
          case ParameterType::real:
            def.default_value = d->number();
            break;
        }
      }
      c.parameters.push_back(std::move(def));
    }
  }

  Node states = root.field("states");
  const size_t state_count = states.array_size();
  if (state_count == 0) states.fail("at least one state");
  for (size_t i = 0; i < state_count; ++i) {
    Node s = states.at(i);
    StateDef def;
    Node name = s.field("name");
    def.name = name.string();
    // "any" is reserved because a transition's "from" uses it for every state, stored below as -1.
    if (def.name.empty() || def.name == "any" || c.find_state(def.name) >= 0)
      name.fail("a unique state name other than \"any\"");
    def.clip = s.string_or("clip", "");
    def.speed = s.number_or("speed", 1.f);
    if (auto l = s.optional_field("loop")) def.loop = l->boolean();
    def.tag = s.string_or("tag", "");
    c.states.push_back(std::move(def));
  }
  if (auto d = root.optional_field("default_state")) c.default_state = state_index(c, *d);

  if (auto transitions = root.optional_field("transitions")) {
    const size_t n = transitions->array_size();
    for (size_t i = 0; i < n; ++i) {
      Node t = transitions->at(i);
      TransitionDef def;
      Node from = t.field("from");
      def.from = from.string() == "any" ? -1 : state_index(c, from);
      def.to = state_index(c, t.field("to"));
      def.has_exit_time = t.boolean_or("has_exit_time", false);
      def.exit_time = t.number_or("exit_time", 1.f);
      if (def.exit_time < 0) t.field("exit_time").fail("an exit time of 0 or more");
      def.duration = t.number_or("duration", 0.25f);
      if (def.duration < 0) t.field("duration").fail("a duration of 0 or more");
      if (auto conds = t.optional_field("conditions")) {
        const size_t m = conds->array_size();
        for (size_t j = 0; j < m; ++j) {
          Node cn = conds->at(j);
          Condition cond;
          Node pname = cn.field("parameter");
          cond.parameter = c.find_parameter(pname.string());
          if (cond.parameter < 0) pname.fail("the name of a parameter");
          Node mode = cn.field("mode");
          auto md = condition_mode(mode.string());
          if (!md) mode.fail("one of if, if_not, greater, less, equals, not_equals");
          cond.mode = *md;
          const ParameterType type = c.parameters[size_t(cond.parameter)].type;
          const bool flag_mode = cond.mode == ConditionMode::if_true || cond.mode == ConditionMode::if_not;
          // The mode and the parameter must be of the same kind: if and if_not read Value::flag,
          // the other four read Value::number, and each setter writes just one of the two. A
          // mismatch would test a member that stays at its default.
          if (flag_mode != is_flag(type))
            mode.fail(flag_mode ? "greater, less, equals or not_equals for a number parameter"
                                : "if or if_not for a bool or trigger parameter");
          if (!flag_mode) cond.threshold = cn.field("threshold").number();
          def.conditions.push_back(cond);
        }
      }
      if (def.conditions.empty() && !def.has_exit_time)
        t.fail("conditions or \"has_exit_time\": true (else it would fire every frame)");
      c.transitions.push_back(std::move(def));
    }
  }
  return c;
}

std::shared_ptr<const ControllerData> load_controller_file(const std::string& path) {
  return std::make_shared<const ControllerData>(parse_controller(anim_json::read_file(path), path));
}

BoundController::BoundController(std::shared_ptr<const ControllerData> data, const ClipLibrary& clips,
                                 std::string_view file)
    : data_(std::move(data)) {
  assert(data_ && !data_->states.empty());
  states_.resize(data_->states.size());
  for (size_t i = 0; i < data_->states.size(); ++i) {
    const StateDef& def = data_->states[i];
    State& s = states_[i];
    // A state without a clip keeps the length of 1, so at normal speed its normalised time equals
    // seconds and an exit time of 2 is met after two seconds.
    if (def.clip.empty()) {
      s.wrap = def.loop.value_or(true) ? WrapMode::loop : WrapMode::clamp_forever;
      continue;
    }
    auto clip = clips.find(def.clip);
    if (!clip)
      throw AnimDataError(std::string(file) + ": states[" + std::to_string(i) +
                          "].clip: expected the name of a loaded clip, got \"" + def.clip + "\"");
    s.length = clip->length;
    WrapMode own = clip->wrap;
    // With no "loop" entry the clip decides. An explicit true makes a clamped clip loop but leaves
    // ping-pong as it is; an explicit false clamps either kind.
    const bool loops = def.loop.value_or(own == WrapMode::loop || own == WrapMode::ping_pong);
    s.wrap =
        loops ? (own == WrapMode::ping_pong ? WrapMode::ping_pong : WrapMode::loop) : WrapMode::clamp_forever;
    // The clip pointer is moved away here, so its length and wrap mode are read first. The
    // bindings share one layout_, which later sizes the poses of each StateMachine.
    s.binding.emplace(std::move(clip), layout_);
  }
  state_transitions_.resize(data_->states.size());
  for (size_t i = 0; i < data_->transitions.size(); ++i) {
    const int from = data_->transitions[i].from;
    if (from < 0)
      any_transitions_.push_back(int(i));
    else
      state_transitions_[size_t(from)].push_back(int(i));
  }
}

StateMachine::StateMachine(std::shared_ptr<const BoundController> controller, const Log* log)
    : ctrl_(std::move(controller)), log_(log) {
  assert(ctrl_);
  const ControllerData& d = ctrl_->data();
  params_.resize(d.parameters.size());
  for (size_t i = 0; i < params_.size(); ++i) {
    params_[i].number = d.parameters[i].default_value;
    params_[i].flag = d.parameters[i].default_value != 0;
  }
  current_ = d.default_state;
  rest_.resize(ctrl_->layout().slot_count(), ctrl_->layout().float_count());
  pose_.resize(ctrl_->layout().slot_count(), ctrl_->layout().float_count());
}

// Finds a parameter by name and accepts either of two types; callers that want a single type pass
// it twice, while get_bool() passes boolean and trigger. Names are unique, so a match of the wrong
// type ends the search.
int StateMachine::param(std::string_view name, ParameterType a, ParameterType b) const {
  const ControllerData& d = ctrl_->data();
  for (size_t i = 0; i < d.parameters.size(); ++i) {
    if (d.parameters[i].name != name) continue;
    if (d.parameters[i].type == a || d.parameters[i].type == b) return int(i);
    break;
  }
  if (log_) log_->warning("animation: no parameter \"" + std::string(name) + "\" of that type");
  return -1;
}

void StateMachine::set_bool(std::string_view name, bool value) {
  if (int i = param(name, ParameterType::boolean, ParameterType::boolean); i >= 0)
    params_[size_t(i)].flag = value;
}
// Stored as a float, so whole numbers beyond 16,777,216 may not read back exactly.
void StateMachine::set_int(std::string_view name, int value) {
  if (int i = param(name, ParameterType::integer, ParameterType::integer); i >= 0)
    params_[size_t(i)].number = float(value);
}
void StateMachine::set_float(std::string_view name, float value) {
  if (int i = param(name, ParameterType::real, ParameterType::real); i >= 0)
    params_[size_t(i)].number = value;
}
void StateMachine::set_trigger(std::string_view name) {
  if (int i = param(name, ParameterType::trigger, ParameterType::trigger); i >= 0)
    params_[size_t(i)].flag = true;
}
void StateMachine::reset_trigger(std::string_view name) {
  if (int i = param(name, ParameterType::trigger, ParameterType::trigger); i >= 0)
    params_[size_t(i)].flag = false;
}
bool StateMachine::get_bool(std::string_view name) const {
  int i = param(name, ParameterType::boolean, ParameterType::trigger);
  return i >= 0 && params_[size_t(i)].flag;
}
int StateMachine::get_int(std::string_view name) const {
  int i = param(name, ParameterType::integer, ParameterType::integer);
  return i >= 0 ? int(params_[size_t(i)].number) : 0;
}
float StateMachine::get_float(std::string_view name) const {
  int i = param(name, ParameterType::real, ParameterType::real);
  return i >= 0 ? params_[size_t(i)].number : 0.f;
}
bool StateMachine::has_parameter(std::string_view name) const {
  return ctrl_->data().find_parameter(name) >= 0;
}

const std::string& StateMachine::current_state_name() const {
  return ctrl_->data().states[size_t(current_)].name;
}

bool StateMachine::is_in_state(std::string_view name) const {
  return current_state_name() == name;
}

bool StateMachine::current_state_has_tag(std::string_view tag) const {
  return ctrl_->data().states[size_t(current_)].tag == tag;
}

// The result is not wrapped: 2.5 s into a 1 s clip gives 2.5. passes() needs the whole part to
// tell one loop from the next.
float StateMachine::state_normalized(int state, float time) const {
  return time / ctrl_->states_[size_t(state)].length;
}

float StateMachine::normalized_time() const {
  return state_normalized(current_, time_);
}

float StateMachine::current_state_length() const {
  return ctrl_->states_[size_t(current_)].length;
}

const std::string& StateMachine::next_state_name() const {
  static const std::string none;
  return next_ >= 0 ? ctrl_->data().states[size_t(next_)].name : none;
}

float StateMachine::transition_progress() const {
  if (next_ < 0) return 0;
  return fade_duration_ > 0 ? std::min(1.f, fade_elapsed_ / fade_duration_) : 1.f;
}

int StateMachine::state_or_log(std::string_view name) const {
  const int i = ctrl_->data().find_state(name);
  if (i < 0 && log_) log_->warning("animation: no state named \"" + std::string(name) + "\"");
  return i;
}

// Moves the clock but does not sample, so pose() keeps its old content until the next update() or
// sample(). Triggers that are set stay set.
void StateMachine::play(std::string_view state, float normalized_time) {
  const int i = state_or_log(state);
  if (i < 0) return;
  current_ = i;
  time_ = normalized_time * ctrl_->states_[size_t(i)].length;
  next_ = -1;
}

void StateMachine::cross_fade(std::string_view state, float duration) {
  const int i = state_or_log(state);
  if (i >= 0) begin_transition(i, duration);
}

// A duration of zero or less switches at once and leaves no fade running. When cross_fade() calls
// this during a fade, current_ stays the source, the old target is dropped and the fade starts
// over towards the new one.
void StateMachine::begin_transition(int to, float duration) {
  if (duration <= 0) {
    current_ = to;
    time_ = 0;
    next_ = -1;
    return;
  }
  next_ = to;
  next_time_ = 0;
  fade_elapsed_ = 0;
  fade_duration_ = duration;
}

// Tells whether t may fire for a step from prev_norm to norm: the exit time, if used, and all
// conditions must hold. It changes nothing, so a trigger is not lost when another condition fails;
// try_transitions() clears triggers after a full pass.
bool StateMachine::passes(const TransitionDef& t, float prev_norm, float norm) const {
  if (t.has_exit_time) {
    const float e = t.exit_time;
    // Sorted because a negative speed makes time run backwards.
    const float lo = std::min(prev_norm, norm), hi = std::max(prev_norm, norm);
    // Below 1, this compares how many passes of e lie behind each end of the step. With e = 0.75,
    // a step from 1.7 to 1.8 gives floor(1.05) = 1 against floor(0.95) = 0, so it is met; the next
    // step, from 1.8 to 1.9, gives 1 and 1, so it is not.
    const bool met = e < 1 ? std::floor(hi - e) > std::floor(lo - e) : hi >= e;
    if (!met) return false;
  }
  for (const Condition& c : t.conditions) {
    const Value& v = params_[size_t(c.parameter)];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::if_true:
        ok = v.flag;
        break;
      case ConditionMode::if_not:
        ok = !v.flag;
        break;
      case ConditionMode::greater:
        ok = v.number > c.threshold;
        break;
      case ConditionMode::less:
        ok = v.number < c.threshold;
        break;
      case ConditionMode::equals:
        ok = v.number == c.threshold;
        break;
      case ConditionMode::not_equals:
        ok = v.number != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Takes at most one transition for the step. update() does not call it while a fade is still
// running, so a trigger set during a fade waits until the fade has ended.
bool StateMachine::try_transitions(float prev_norm, float norm) {
  const ControllerData& d = ctrl_->data();
  auto attempt = [&](int index) {
    const TransitionDef& t = d.transitions[size_t(index)];
    // This test applies to "any" transitions; a state whose own transition names itself as the
    // target does restart.
    if (t.from < 0 && t.to == current_) return false;
    if (!passes(t, prev_norm, norm)) return false;
    for (const Condition& c : t.conditions)
      if (d.parameters[size_t(c.parameter)].type == ParameterType::trigger)
        params_[size_t(c.parameter)].flag = false;
    begin_transition(t.to, t.duration);
    return true;
  };
  for (int i : ctrl_->any_transitions_)
    if (attempt(i)) return true;
  for (int i : ctrl_->state_transitions_[size_t(current_)])
    if (attempt(i)) return true;
  return false;
}

void StateMachine::update(float dt) {
  assert(dt >= 0);
  const ControllerData& d = ctrl_->data();
  const float scaled = dt * speed_;
  // Taken before time_ moves, since exit times are judged on the interval this step covers.
  const float prev_norm = normalized_time();
  time_ += scaled * d.states[size_t(current_)].speed;
  if (next_ >= 0) {
    const float next_prev = state_normalized(next_, next_time_);
    next_time_ += scaled * d.states[size_t(next_)].speed;
    // The fade follows the animator's speed but not the states' own speeds: with speed_ at 2, a
    // 0.25 s fade takes 0.125 s.
    fade_elapsed_ += scaled;
    if (fade_elapsed_ >= fade_duration_) {
      // The target becomes current with the time it has already played. Its own interval, starting
      // at next_prev, is tested, so an exit time crossed in this last fade step counts; one below
      // 1 that was crossed earlier in the fade waits for the next pass.
      current_ = next_;
      time_ = next_time_;
      next_ = -1;
      try_transitions(next_prev, normalized_time());
    }
  } else {
    try_transitions(prev_norm, normalized_time());
  }
  sample();
}

void StateMachine::sample() {
  blender_.begin(rest_);
  // Time is wrapped just here, for the clip lookup, while the stored clocks keep growing. A state
  // without a clip contributes the rest pose at its weight.
  auto add = [&](int state, float time, float weight) {
    const BoundController::State& s = ctrl_->states_[size_t(state)];
    if (s.binding)
      blender_.add(*s.binding, wrap_time(s.wrap, time, s.length), weight);
    else
      blender_.add_rest(weight);
  };
  if (next_ >= 0) {
    const float t = transition_progress();
    // The two weights add up to 1: a quarter of the way through a fade the source gets 0.75 and
    // the target 0.25.
    add(current_, time_, 1 - t);
    add(next_, next_time_, t);
  } else {
    add(current_, time_, 1);
  }
  blender_.finish(pose_);
}

}  // namespace engine
