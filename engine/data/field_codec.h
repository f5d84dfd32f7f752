#pragma once
// How each kind of scene-settable field is read from JSON, written back, and how the object
// references inside it are visited (for remapping when a hierarchy is copied).
//
//   scalars: bool, int32_t, float, double, std::string; enums as integers
//   glm::vec2/vec3/vec4 as arrays; glm::quat as Euler degrees [x, y, z]
//   ObjectRef: {"ref": "id"}, {"template": "name"} or null
//   ComponentRef<T>: {"ref": "id"} (optionally "component": "Type")
//   std::vector<T> of any of these; structs that declare `static void describe(StructInfo<S>&)`
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component_ref.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/data/load_context.h"

namespace engine {

using RefVisitor = std::function<void(ObjectRef&)>;

template <class T, class = void>
struct Codec;  // no codec: a field of this type cannot be registered

class FieldAccessorBase {
 public:
  explicit FieldAccessorBase(std::string name) : name_(std::move(name)) {}
  virtual ~FieldAccessorBase() = default;
  const std::string& name() const { return name_; }
  // owner == nullptr validates only.
  virtual void read(const nlohmann::json& j, void* owner, LoadContext& c) const = 0;
  virtual nlohmann::json write(const void* owner, const SaveContext& c) const = 0;
  virtual void visit_refs(void* owner, const RefVisitor& v) const = 0;
  virtual bool has_refs() const = 0;

  // The range a number field accepts (both ends included); other fields ignore it.
  void set_limits(double min, double max) {
    min_ = min;
    max_ = max;
  }
  double min() const { return min_; }
  double max() const { return max_; }

 private:
  std::string name_;
  double min_ = -std::numeric_limits<double>::infinity();
  double max_ = std::numeric_limits<double>::infinity();
};

namespace codec_detail {
std::string number_text(double v);
}

template <class Owner, class M>
class MemberField final : public FieldAccessorBase {
 public:
  MemberField(std::string name, M Owner::*member) : FieldAccessorBase(std::move(name)), member_(member) {}
  void read(const nlohmann::json& j, void* owner, LoadContext& c) const override {
    if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
      // Read even when only validating, so the value can be held against the field's limits.
      const int before = c.error_count();
      M value{};
      Codec<M>::read(j, &value, c);
      if (c.error_count() != before) return;
      if (double(value) < min() || double(value) > max()) {
        c.error("expected a number from " + codec_detail::number_text(min()) + " to " +
                codec_detail::number_text(max()) + ", got " + describe_json(j));
        return;
      }
      if (owner) static_cast<Owner*>(owner)->*member_ = value;
    } else {
      Codec<M>::read(j, owner ? &(static_cast<Owner*>(owner)->*member_) : nullptr, c);
    }
  }
  nlohmann::json write(const void* owner, const SaveContext& c) const override {
    return Codec<M>::write(static_cast<const Owner*>(owner)->*member_, c);
  }
  void visit_refs(void* owner, const RefVisitor& v) const override {
    if constexpr (Codec<M>::has_refs) Codec<M>::visit(static_cast<Owner*>(owner)->*member_, v);
  }
  bool has_refs() const override { return Codec<M>::has_refs; }

 private:
  M Owner::*member_;
};

// An ordered list of named fields of one C++ type.
template <class Owner>
class FieldList {
 public:
  template <class M>
  FieldList& field(std::string name, M Owner::*member) {
    fields_.push_back(std::make_unique<MemberField<Owner, M>>(std::move(name), member));
    return *this;
  }
  // Bounds an already declared number field, e.g. limit("mass", 0, 1e6): data outside is refused.
  FieldList& limit(std::string_view name, double min, double max) {
    for (auto& f : fields_)
      if (f->name() == name) f->set_limits(min, max);
    return *this;
  }
  const std::vector<std::unique_ptr<FieldAccessorBase>>& fields() const { return fields_; }
  const FieldAccessorBase* find_field(std::string_view name) const {
    for (const auto& f : fields_)
      if (f->name() == name) return f.get();
    return nullptr;
  }

 protected:
  std::vector<std::unique_ptr<FieldAccessorBase>> fields_;
};

template <class S>
class StructInfo : public FieldList<S> {};

template <class S>
concept DescribedStruct = requires(StructInfo<S>& s) {
  S::describe(s);
};

// Reads the keys of a JSON object into the named fields of `list`, reporting unknown keys.
void read_fields(const nlohmann::json& j, const std::vector<std::unique_ptr<FieldAccessorBase>>& fields,
                 void* owner, LoadContext& c, const char* what,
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

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static constexpr bool has_refs = false;
  static void read(const nlohmann::json& j, T* out, LoadContext& c) {
    using U = std::underlying_type_t<T>;
    if (!codec_detail::expect(j, j.is_number_integer(), "an integer", c)) return;
    if (!codec_detail::fits<U>(j)) {
      c.error("expected " + codec_detail::range_text<U>() + ", got " + describe_json(j));
      return;
    }
    if (out) *out = T(j.get<U>());
  }
  static nlohmann::json write(T v, const SaveContext&) { return std::underlying_type_t<T>(v); }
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

template <class T>
struct Codec<ComponentRef<T>> {
  static constexpr bool has_refs = true;
  static void read(const nlohmann::json& j, ComponentRef<T>* out, LoadContext& c) {
    codec_detail::read_ref(j, out ? &out->object_ref() : nullptr, c, "component");
  }
  static nlohmann::json write(const ComponentRef<T>& r, const SaveContext& c) {
    return codec_detail::write_ref(r.object(), c);
  }
  static void visit(ComponentRef<T>& r, const RefVisitor& v) { v(r.object_ref()); }
};

template <class T>
struct Codec<std::vector<T>> {
  static constexpr bool has_refs = Codec<T>::has_refs;
  static void read(const nlohmann::json& j, std::vector<T>* out, LoadContext& c) {
    if (!codec_detail::expect(j, j.is_array(), "an array", c)) return;
    // Sized up front so references recorded for later resolution keep pointing at live elements.
    if (out) out->assign(j.size(), T{});
    for (size_t i = 0; i < j.size(); ++i) {
      auto s = c.index(i);
      if constexpr (std::is_same_v<T, bool>) {
        bool b = false;
        Codec<bool>::read(j[i], out ? &b : nullptr, c);
        if (out) (*out)[i] = b;
      } else {
        Codec<T>::read(j[i], out ? &(*out)[i] : nullptr, c);
      }
    }
  }
  static nlohmann::json write(const std::vector<T>& v, const SaveContext& c) {
    auto a = nlohmann::json::array();
    for (const auto& e : v) a.push_back(Codec<T>::write(e, c));
    return a;
  }
  static void visit(std::vector<T>& v, const RefVisitor& f) {
    if constexpr (has_refs)
      for (auto& e : v) Codec<T>::visit(e, f);
  }
};

template <DescribedStruct S>
struct Codec<S> {
  static const StructInfo<S>& info() {
    static const StructInfo<S> i = [] {
      StructInfo<S> s;
      S::describe(s);
      return s;
    }();
    return i;
  }
  static constexpr bool has_refs = true;  // checked per field at run time
  static void read(const nlohmann::json& j, S* out, LoadContext& c) {
    if (!codec_detail::expect(j, j.is_object(), "an object", c)) return;
    read_fields(j, info().fields(), out, c, "field");
  }
  static nlohmann::json write(const S& v, const SaveContext& c) {
    auto o = nlohmann::json::object();
    for (const auto& f : info().fields()) o[f->name()] = f->write(&v, c);
    return o;
  }
  static void visit(S& v, const RefVisitor& f) {
    for (const auto& fi : info().fields())
      if (fi->has_refs()) fi->visit_refs(&v, f);
  }
};

}  // namespace engine
