#pragma once
// The JSON side of fields: how each kind of scene-settable value is read from JSON, written back, and
// how the object references inside it are visited. Included by the loader and by the .cpp files that
// make a type's codec (see engine/data/field_list.h); describe() bodies need only field_list.h.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component_ref.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/data/data_tree.h"
#include "engine/data/field_list.h"
#include "engine/data/load_context.h"

namespace engine {

template <class T, class = void>
struct Codec;  // no codec: a field of this type cannot be registered

// Reads the keys of a JSON object into the named fields of `list`, reporting unknown keys.
void read_fields(const nlohmann::json& j, const std::vector<std::unique_ptr<FieldAccessorBase>>& fields,
                 void* owner, LoadContext& c, const char* what,
                 std::initializer_list<const char*> reserved = {});
// The same from a parsed file's node; an unknown key is reported as "unknown <what><of> \"key\"".
void read_node_fields(const DataNode& j, const std::vector<std::unique_ptr<FieldAccessorBase>>& fields,
                      void* owner, LoadContext& c, std::string_view what, std::string_view of,
                      std::initializer_list<const char*> reserved = {});

namespace codec_detail {
bool expect(const nlohmann::json& j, bool ok, const char* expected, LoadContext& c);
std::string number_text(double v);
// A JSON number that fits a T: integers within T's range, floats finite and within T's range.
template <class T>
bool fits(const nlohmann::json& j) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    return std::isfinite(d) && std::abs(d) <= double(std::numeric_limits<T>::max());
  } else {
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<T>::max());
    if (!j.is_number_integer()) return false;
    const std::int64_t v = j.get<std::int64_t>();
    if constexpr (std::is_signed_v<T>)
      return v >= std::int64_t(std::numeric_limits<T>::min()) &&
             v <= std::int64_t(std::numeric_limits<T>::max());
    else
      return v >= 0 && std::uint64_t(v) <= std::uint64_t(std::numeric_limits<T>::max());
  }
}
template <class T>
std::string range_text() {
  if constexpr (std::is_floating_point_v<T>)
    return "a finite number within the range of a " + std::string(sizeof(T) == 4 ? "float" : "double");
  else
    return "an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
           std::to_string(std::numeric_limits<T>::max());
}
void read_ref(const nlohmann::json& j, ObjectRef* out, LoadContext& c, const char* component_type);
nlohmann::json write_ref(const ObjectRef& r, const SaveContext& c);
template <int N>
bool read_floats(const nlohmann::json& j, float* out, LoadContext& c, const char* expected) {
  if (!expect(j, j.is_array() && j.size() == N, expected, c)) return false;
  for (int i = 0; i < N; ++i) {
    if (!fits<float>(j[i])) {
      c.error(std::string("expected ") + expected + " (finite, within the range of a float), got " +
              describe_json(j));
      return false;
    }
    if (out) out[i] = j[i].get<float>();
  }
  return true;
}

// The common valid values straight from a parsed file's node, each exactly as its Codec reads the same
// value as JSON; false, with nothing stored or reported, for anything else (which then goes through the
// Codec and its messages). `out` may be null when only validating.
inline bool from_node(const DataNode& j, bool* out, LoadContext&) {
  if (j.kind() != DataNode::Kind::boolean) return false;
  if (out) *out = j.boolean();
  return true;
}
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) bool from_node(const DataNode& j, T* out,
                                                                           LoadContext&) {
  using L = std::numeric_limits<T>;
  if (j.kind() == DataNode::Kind::unsigned_integer) {
    if (j.unsigned_integer() > std::uint64_t(L::max())) return false;
    if (out) *out = T(j.unsigned_integer());
    return true;
  }
  if (j.kind() != DataNode::Kind::integer) return false;
  const std::int64_t v = j.integer();
  if constexpr (std::is_signed_v<T>) {
    if (v < std::int64_t(L::min()) || v > std::int64_t(L::max())) return false;
  } else {
    if (v < 0 || std::uint64_t(v) > std::uint64_t(L::max())) return false;
  }
  if (out) *out = T(v);
  return true;
}
template <std::floating_point T>
bool from_node(const DataNode& j, T* out, LoadContext&) {
  using K = DataNode::Kind;
  const K k = j.kind();
  if (k != K::integer && k != K::unsigned_integer && k != K::floating) return false;
  const double d = k == K::integer            ? double(j.integer())
                   : k == K::unsigned_integer ? double(j.unsigned_integer())
                                              : j.floating();
  if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<T>::max())) return false;
  // Converted from the stored kind, as the JSON value converts (an integer is not rounded twice).
  if (out)
    *out = k == K::integer            ? T(j.integer())
           : k == K::unsigned_integer ? T(j.unsigned_integer())
                                      : T(j.floating());
  return true;
}
inline bool from_node(const DataNode& j, std::string* out, LoadContext&) {
  if (!j.is_string()) return false;
  if (out) *out = j.text();
  return true;
}
template <int N>
bool floats_from_node(const DataNode& j, float* out, LoadContext& c) {
  if (!j.is_array() || j.size() != N) return false;
  float v[N];
  for (int i = 0; i < N; ++i)
    if (!from_node(j[size_t(i)], &v[i], c)) return false;
  if (out) std::copy(v, v + N, out);
  return true;
}
template <int N, class V>
bool vector_from_node(const DataNode& j, V* out, LoadContext& c) {
  return floats_from_node<N>(j, out ? &(*out)[0] : nullptr, c);
}
inline bool from_node(const DataNode& j, glm::vec2* out, LoadContext& c) {
  return vector_from_node<2>(j, out, c);
}
inline bool from_node(const DataNode& j, glm::vec3* out, LoadContext& c) {
  return vector_from_node<3>(j, out, c);
}
inline bool from_node(const DataNode& j, glm::vec4* out, LoadContext& c) {
  return vector_from_node<4>(j, out, c);
}
inline bool from_node(const DataNode& j, glm::quat* out, LoadContext& c) {
  float e[3];
  if (!floats_from_node<3>(j, e, c)) return false;
  if (out) *out = euler(vec3(e[0], e[1], e[2]));
  return true;
}
// null, or {"ref": id} naming an id the file declares; templates and everything else go the long way.
bool from_node(const DataNode& j, ObjectRef* out, LoadContext& c);

template <class T>
concept NodeReadable = requires(const DataNode& j, T* out, LoadContext& c) {
  from_node(j, out, c);
};

}  // namespace codec_detail

template <>
struct Codec<bool> {
  static constexpr bool has_refs = false;
  static void read(const nlohmann::json& j, bool* out, LoadContext& c) {
    if (codec_detail::expect(j, j.is_boolean(), "a boolean", c) && out) *out = j.get<bool>();
  }
  static nlohmann::json write(bool v, const SaveContext&) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr bool has_refs = false;
  static void read(const nlohmann::json& j, T* out, LoadContext& c) {
    if (!codec_detail::expect(j, j.is_number_integer(), "an integer", c)) return;
    if (!codec_detail::fits<T>(j)) {
      c.error("expected " + codec_detail::range_text<T>() + ", got " + describe_json(j));
      return;
    }
    if (out) *out = j.get<T>();
  }
  static nlohmann::json write(T v, const SaveContext&) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr bool has_refs = false;
  static void read(const nlohmann::json& j, T* out, LoadContext& c) {
    if (!codec_detail::expect(j, j.is_number(), "a number", c)) return;
    if (!codec_detail::fits<T>(j)) {
      c.error("expected " + codec_detail::range_text<T>() + ", got " + describe_json(j));
      return;
    }
    if (out) *out = j.get<T>();
  }
  static nlohmann::json write(T v, const SaveContext&) { return v; }
};

template <>
struct Codec<std::string> {
  static constexpr bool has_refs = false;
  static void read(const nlohmann::json& j, std::string* out, LoadContext& c) {
    if (codec_detail::expect(j, j.is_string(), "a string", c) && out) *out = j.get<std::string>();
  }
  static nlohmann::json write(const std::string& v, const SaveContext&) { return v; }
};

template <int N, class V>
struct VecCodec {
  static constexpr bool has_refs = false;
  static void read(const nlohmann::json& j, V* out, LoadContext& c) {
    static const std::string expected = "an array of " + std::to_string(N) + " numbers";
    codec_detail::read_floats<N>(j, out ? &(*out)[0] : nullptr, c, expected.c_str());
  }
  static nlohmann::json write(const V& v, const SaveContext&) {
    auto a = nlohmann::json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};
template <>
struct Codec<glm::vec2> : VecCodec<2, glm::vec2> {};
template <>
struct Codec<glm::vec3> : VecCodec<3, glm::vec3> {};
template <>
struct Codec<glm::vec4> : VecCodec<4, glm::vec4> {};

template <>
struct Codec<glm::quat> {
  static constexpr bool has_refs = false;
  static void read(const nlohmann::json& j, glm::quat* out, LoadContext& c) {
    float e[3];
    if (codec_detail::read_floats<3>(j, e, c, "Euler angles [x, y, z] in degrees") && out)
      *out = euler(vec3(e[0], e[1], e[2]));
  }
  static nlohmann::json write(const glm::quat& q, const SaveContext& c) {
    return Codec<glm::vec3>::write(to_euler(q), c);
  }
};

template <>
struct Codec<ObjectRef> {
  static constexpr bool has_refs = true;
  static void read(const nlohmann::json& j, ObjectRef* out, LoadContext& c) {
    codec_detail::read_ref(j, out, c, nullptr);
  }
  static nlohmann::json write(const ObjectRef& r, const SaveContext& c) {
    return codec_detail::write_ref(r, c);
  }
  static void visit(ObjectRef& r, const RefVisitor& v) { v(r); }
};

// The kinds whose codecs field_list.h builds (enums, component references, vectors, described structs)
// are used through those, so there is one reading of each.
template <class T>
struct ErasedCodec {
  static void read(const nlohmann::json& j, T* out, LoadContext& c) { codec_of<T>().read(j, out, c); }
  static nlohmann::json write(const T& v, const SaveContext& c) {
    nlohmann::json o;
    codec_of<T>().write(&v, c, o);
    return o;
  }
  static void visit(T& v, const RefVisitor& f) { codec_of<T>().visit(&v, f); }
};
template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> : ErasedCodec<T> {};
template <class T>
struct Codec<ComponentRef<T>> : ErasedCodec<ComponentRef<T>> {};
template <class T>
struct Codec<std::vector<T>> : ErasedCodec<std::vector<T>> {};
template <DescribedStruct S>
struct Codec<S> : ErasedCodec<S> {};

// A vector<bool> has no addressable elements, so it has a codec of its own.
template <>
struct Codec<std::vector<bool>> {
  static constexpr bool has_refs = false;
  static void read(const nlohmann::json& j, std::vector<bool>* out, LoadContext& c) {
    if (!codec_detail::expect(j, j.is_array(), "an array", c)) return;
    if (out) out->assign(j.size(), false);
    for (size_t i = 0; i < j.size(); ++i) {
      auto s = c.index(i);
      bool b = false;
      Codec<bool>::read(j[i], out ? &b : nullptr, c);
      if (out) (*out)[i] = b;
    }
  }
  static nlohmann::json write(const std::vector<bool>& v, const SaveContext&) {
    auto a = nlohmann::json::array();
    for (bool e : v) a.push_back(e);
    return a;
  }
};

// A FieldCodec made of Codec<T>; numbers are read whole before they are held against a field's range.
template <class T>
class CodecAdapter final : public FieldCodec {
 public:
  bool read(const nlohmann::json& j, void* out, LoadContext& c) const override {
    const int before = c.error_count();
    Codec<T>::read(j, static_cast<T*>(out), c);
    return c.error_count() == before;
  }
  bool read_within(const nlohmann::json& j, void* out, LoadContext& c, double min,
                   double max) const override {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
      // Read even when only validating, so the value can be held against the range.
      T value{};
      if (!read(j, &value, c)) return false;
      if (double(value) < min || double(value) > max) {
        c.error("expected a number from " + codec_detail::number_text(min) + " to " +
                codec_detail::number_text(max) + ", got " + describe_json(j));
        return false;
      }
      if (out) *static_cast<T*>(out) = value;
      return true;
    } else {
      return read(j, out, c);
    }
  }
  bool read_node_within(const DataNode& j, void* out, LoadContext& c, double min, double max) const override {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
      T value{};
      if (codec_detail::from_node(j, &value, c) && double(value) >= min && double(value) <= max) {
        if (out) *static_cast<T*>(out) = value;
        return true;
      }
    } else if constexpr (codec_detail::NodeReadable<T>) {
      if (codec_detail::from_node(j, static_cast<T*>(out), c)) return true;
    }
    return read_within(j.to_json(), out, c, min, max);
  }
  void write(const void* v, const SaveContext& c, nlohmann::json& out) const override {
    out = Codec<T>::write(*static_cast<const T*>(v), c);
  }
  bool has_refs() const override { return Codec<T>::has_refs; }
  void visit(void* v, const RefVisitor& f) const override {
    if constexpr (Codec<T>::has_refs) Codec<T>::visit(*static_cast<T*>(v), f);
  }
};

template <class T>
const FieldCodec& field_codec() {
  static const CodecAdapter<T> c;
  return c;
}

}  // namespace engine
