/*
 * Connects AnimationCurve to the field codec system, so that a curve can be loaded and saved as a
 * component field. Reading gathers problems in the LoadContext and goes on to the next key, where
 * parse_curve throws at the first one. The target curve is replaced only when the whole list was
 * read without a new error.
 */
#include "engine/anim/curve_field.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/data/field_codec.h"

namespace engine::curve_field_detail {
namespace {

// Built once, at the first call, and shared by all later reads.
const FieldList<CurveKey>& key_fields() {
  static const FieldList<CurveKey> fields = [] {
    FieldList<CurveKey> f;
    f.field("time", &CurveKey::time)
        .field("value", &CurveKey::value)
        .field("in_tangent", &CurveKey::in_tangent)
        .field("out_tangent", &CurveKey::out_tangent);
    return f;
  }();
  return fields;
}

}  // namespace

void read(const nlohmann::json& j, AnimationCurve* out, LoadContext& c) {
  const nlohmann::json* keys = &j;
  // Lives until the function returns, so errors in the keys carry the ".keys" part of the path
  // only for the object form.
  std::optional<LoadContext::Scope> scope;
  if (j.is_object()) {
    if (!j.contains("keys") || j.size() != 1) {
      c.error("expected an object with only \"keys\", got " + describe_json(j));
      return;
    }
    keys = &j["keys"];
    scope.emplace(c, ".keys");
  }
  if (!codec_detail::expect(*keys, keys->is_array(), "an array of curve keys", c)) return;
  // Entries start with all fields 0, so a tangent left out of the JSON reads as flat.
  std::vector<CurveKey> parsed(keys->size());
  // The context may already hold errors from other fields; only a rise from this count concerns
  // the curve.
  const int errors_before = c.error_count();
  for (size_t i = 0; i < keys->size(); ++i) {
    auto s = c.index(i);
    const nlohmann::json& k = (*keys)[i];
    if (!codec_detail::expect(k, k.is_object(), "a curve key object", c)) continue;
    if (!k.contains("time") || !k.contains("value")) {
      c.error("expected a key with \"time\" and \"value\", got " + describe_json(k));
      continue;
    }
    read_fields(k, key_fields().fields(), &parsed[i], c, "curve key field");
    if (i > 0 && parsed[i].time <= parsed[i - 1].time)
      c.error("expected a time after " + std::to_string(parsed[i - 1].time) + ", got " +
              std::to_string(parsed[i].time));
  }
  // A null `out` still runs every check but stores nothing.
  if (out && c.error_count() == errors_before) *out = AnimationCurve(std::move(parsed));
}

nlohmann::json write(const AnimationCurve& curve) {
  auto keys = nlohmann::json::array();
  for (const CurveKey& k : curve.keys())
    keys.push_back(
        {{"time", k.time}, {"value", k.value}, {"in_tangent", k.in_tangent}, {"out_tangent", k.out_tangent}});
  // nlohmann turns a list of pairs that start with a string into an object, so the double braces
  // give the object form that read accepts.
  return {{"keys", keys}};
}

}  // namespace engine::curve_field_detail

namespace engine {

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
// This instantiation has to follow the specialisation above, which it uses.
template const FieldCodec& field_codec<AnimationCurve>();

}  // namespace engine
