#pragma once
// AnimationCurve as a scene-settable field:
//   "curve": { "keys": [ { "time": 0, "value": 0, "in_tangent": 0, "out_tangent": 2 }, ... ] }
// or the bare key array. Tangents default to 0; key times must strictly increase. Include this header
// in any component that registers an AnimationCurve field.
#include "engine/anim/curve.h"
#include "engine/data/field_list.h"

namespace engine {

extern template const FieldCodec& field_codec<AnimationCurve>();  // in curve_field.cpp

}  // namespace engine
