#pragma once
// A keyed float curve: cubic Hermite between keys using each key's tangents (slopes in value per
// second), the end values held outside the keyed range. An infinite tangent holds the left key's
// value across the segment (a step).
//
// JSON: { "keys": [ { "time": 0, "value": 0, "in_tangent": 0, "out_tangent": 0 }, ... ] } or the bare
// array; tangents default to 0 and key times strictly increase.
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

namespace engine {

struct CurveKey {
  float time = 0;
  float value = 0;
  float in_tangent = 0;
  float out_tangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;                           // no keys: evaluates to 0
  explicit AnimationCurve(std::vector<CurveKey> keys);  // sorted by time here

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  // Flat at both ends, smooth in between.
  static AnimationCurve ease_in_out(float t0, float v0, float t1, float v1);
  static AnimationCurve constant(float value);

  float evaluate(float time) const;
  const std::vector<CurveKey>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  float start_time() const { return keys_.empty() ? 0.f : keys_.front().time; }
  float end_time() const { return keys_.empty() ? 0.f : keys_.back().time; }

 private:
  std::vector<CurveKey> keys_;
};

// Throws AnimDataError "file: path: expected ..."; `path` is where the curve sits in its file.
AnimationCurve parse_curve(const nlohmann::json& json, std::string_view file, std::string_view path = "");

}  // namespace engine
