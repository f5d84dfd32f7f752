#pragma once
// AnimationCurve as a scene-settable field:
//   "curve": { "keys": [ { "time": 0, "value": 0, "in_tangent": 0, "out_tangent": 2 }, ... ] }
// or the bare key array. Tangents default to 0; key times must strictly increase. Include this header
// in any component that registers an AnimationCurve field.
#include <nlohmann/json.hpp>

#include "engine/anim/curve.h"
#include "engine/data/field_codec.h"

namespace engine {

namespace curve_field_detail {
void read(const nlohmann::json& j, AnimationCurve* out, LoadContext& c);
nlohmann::json write(const AnimationCurve& curve);
}  // namespace curve_field_detail

template <>
struct Codec<AnimationCurve> {
  static constexpr bool has_refs = false;
  static void read(const nlohmann::json& j, AnimationCurve* out, LoadContext& c) {
    curve_field_detail::read(j, out, c);
  }
  static nlohmann::json write(const AnimationCurve& v, const SaveContext&) {
    return curve_field_detail::write(v);
  }
};

}  // namespace engine
