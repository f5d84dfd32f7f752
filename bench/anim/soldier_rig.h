#pragma once
// The animated soldier both animation benchmarks drive: 15 bones, 4 clips of 12 keys per track, and a
// 4-state controller whose parameters game code changes every frame.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace soldier_rig {

inline constexpr int kBones = 15;
inline constexpr int kSoldiers = 100;
inline constexpr int kKeys = 12;
inline constexpr const char* kClipNames[] = {"idle", "walk", "run", "shoot"};

// Bone b > 0 sits at bone_prefix + b below the root.
inline nlohmann::json clip_json(const std::string& name, float length, float phase,
                                const std::string& bone_prefix) {
  nlohmann::json tracks = nlohmann::json::array();
  for (int b = 0; b < kBones; ++b) {
    nlohmann::json pos = nlohmann::json::array(), rot = nlohmann::json::array();
    for (int k = 0; k < kKeys; ++k) {
      const float t = length * float(k) / float(kKeys - 1);
      const float a = std::sin(phase + float(b) + float(k) * 0.7f);
      pos.push_back({{"time", t}, {"value", {0.1f * a, 0.05f * float(b), 0.02f * a}}});
      rot.push_back({{"time", t}, {"value", {30 * a, 10 * a, 5 * a}}});
    }
    tracks.push_back(
        {{"path", b == 0 ? "" : bone_prefix + std::to_string(b)}, {"position", pos}, {"rotation", rot}});
  }
  return {{"name", name}, {"length", length}, {"wrap_mode", "loop"}, {"tracks", tracks}};
}

// Clip i of kClipNames.
inline nlohmann::json clip_json(int i, const std::string& bone_prefix) {
  return clip_json(kClipNames[i], 0.8f + 0.3f * float(i), float(i), bone_prefix);
}

inline nlohmann::json controller_json() {
  return nlohmann::json::parse(R"({
    "parameters": [ { "name": "mover_speed", "type": "float", "default": 0.1 },
                    { "name": "running", "type": "bool" }, { "name": "shoot", "type": "trigger" } ],
    "states": [ { "name": "idle_state", "clip": "idle" }, { "name": "walk_state", "clip": "walk" },
                { "name": "run_state", "clip": "run" }, { "name": "shooting_state", "clip": "shoot", "loop": false } ],
    "transitions": [
      { "from": "idle_state", "to": "walk_state", "duration": 0.2,
        "conditions": [ { "parameter": "mover_speed", "mode": "greater", "threshold": 0.15 } ] },
      { "from": "walk_state", "to": "idle_state", "duration": 0.2,
        "conditions": [ { "parameter": "mover_speed", "mode": "less", "threshold": 0.15 } ] },
      { "from": "any", "to": "run_state", "duration": 0.25, "conditions": [ { "parameter": "running", "mode": "if" } ] },
      { "from": "run_state", "to": "idle_state", "duration": 0.25, "conditions": [ { "parameter": "running", "mode": "if_not" } ] },
      { "from": "any", "to": "shooting_state", "duration": 0.1, "conditions": [ { "parameter": "shoot", "mode": "if" } ] },
      { "from": "shooting_state", "to": "idle_state", "has_exit_time": true, "exit_time": 0.9, "duration": 0.2 } ] })");
}

// What game code does to soldier `i` at `frame`: each soldier cycles idle -> walk -> run -> shoot on its
// own staggered schedule. Works on a StateMachine and on an Animator alike.
template <class Machine>
void drive(Machine& a, long frame, int i) {
  const long f = (frame + i * 7) % 240;
  if (f == 0) a.set_float("mover_speed", 0.2f);
  if (f == 60) a.set_bool("running", true);
  if (f == 120) {
    a.set_bool("running", false);
    a.set_float("mover_speed", 0.1f);
  }
  if (f == 180) a.set_trigger("shoot");
}

}  // namespace soldier_rig
