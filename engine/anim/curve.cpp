/*
 * Builds, evaluates and parses keyed float curves. The factory functions and parse_curve all go
 * through the constructor, which puts the keys in time order. evaluate relies on that order to
 * find the segment around a time by binary search, then applies the cubic Hermite formula to its
 * two keys.
 */
#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/json_reader.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  // The stable sort keeps keys of equal time in their given order, so the last of them starts the
  // next segment and the curve jumps there.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero in the slope, so the curve becomes a single key holding the
  // end value.
  if (t0 == t1) return AnimationCurve({{t0, v1, 0, 0}});
  const float slope = (v1 - v0) / (t1 - t0);
  // With both inner tangents equal to the slope, the cubic reduces to a line: from (0, 1) to (1,
  // 0) the slope is -1 and time 0.5 gives 0.5. The outer tangents are not used, as the end values
  // are held.
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::ease_in_out(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({{t0, v1, 0, 0}});
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::constant(float value) {
  return AnimationCurve({{0, value, 0, 0}});
}

float AnimationCurve::evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The two returns above leave a time strictly between the first and last key, so both `it` and
  // the key before it exist.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const CurveKey& k) { return t < k.time; });
  const CurveKey& b = *it;
  const CurveKey& a = *(it - 1);
  const float dt = b.time - a.time;
  if (!(dt > 0)) return b.value;
  // Must precede the formula, where an infinite tangent times a zero weight would give NaN. Either
  // sign makes a step.
  if (std::isinf(a.out_tangent) || std::isinf(b.in_tangent)) return a.value;
  const float s = (time - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per second while s runs from 0 to 1, so they are scaled by the segment's
  // duration. With flat tangents and values 0 and 1, s = 0.25 gives 0.15625.
  return h00 * a.value + h10 * dt * a.out_tangent + h01 * b.value + h11 * dt * b.in_tangent;
}

AnimationCurve parse_curve(const nlohmann::json& json, std::string_view file, std::string_view path) {
  using anim_json::Node;
  Node root(json, file, std::string(path));
  Node list = root.value().is_object() ? root.field("keys") : root;
  const size_t n = list.array_size();
  std::vector<CurveKey> keys;
  keys.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    Node k = list.at(i);
    CurveKey key;
    Node t = k.field("time");
    key.time = t.number();
    // The constructor would silently sort such keys, so the order is checked here while the
    // offending key can still be named.
    if (!keys.empty() && key.time <= keys.back().time) t.fail("a time after the previous key's");
    key.value = k.field("value").number();
    // Infinite tangents (steps) cannot be written in JSON; a string "inf" stands for one.
    auto tangent = [&](std::string_view name) {
      auto f = k.optional_field(name);
      if (!f) return 0.f;
      if (f->value().is_string()) {
        const std::string s = f->string();
        if (s == "inf") return INFINITY;
        if (s == "-inf") return -INFINITY;
        f->fail("a number or \"inf\"");
      }
      return f->number();
    };
    key.in_tangent = tangent("in_tangent");
    key.out_tangent = tangent("out_tangent");
    keys.push_back(key);
  }
  return AnimationCurve(std::move(keys));
}

}  // namespace engine
