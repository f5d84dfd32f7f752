#pragma once
// Scene-settable fields as describe() declares them. Declaring a field needs no JSON: a field reads and
// writes through its type's codec, and the JSON work of every codec is compiled once, in a .cpp
// (engine/data/field_codec.cpp for the scalars, the owner's .cpp for a type with its own spelling).
// Only the loader and codec sources include engine/data/field_codec.h.
//
//   scalars: bool, integers, float, double, std::string; enums as integers
//   glm::vec2/vec3/vec4 as arrays; glm::quat as Euler degrees [x, y, z]
//   ObjectRef: {"ref": "id"}, {"template": "name"} or null
//   ComponentRef<T>: {"ref": "id"} (optionally "component": "Type")
//   std::vector<T> of any of these; structs that declare `static void describe(StructInfo<S>&)`
//   an enum with an `EnumWords<E>` table as one of its words
//   a type with its own codec: `extern template const FieldCodec& field_codec<X>();` beside X, the
//   Codec<X> and `template const FieldCodec& field_codec<X>();` in X's .cpp (enums also set
//   `custom_codec<X>`)
#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component_ref.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class LoadContext;
class SaveContext;
class FieldAccessorBase;
class DataNode;

using RefVisitor = std::function<void(ObjectRef&)>;

// Reads (out == nullptr validates only), writes and visits the object references of values of one type.
class FieldCodec {
 public:
  virtual ~FieldCodec() = default;
  // False when a problem was reported.
  virtual bool read(const nlohmann::json& j, void* out, LoadContext& c) const = 0;
  // Numbers outside [min, max] are refused; other kinds ignore the range.
  virtual bool read_within(const nlohmann::json& j, void* out, LoadContext& c, double /*min*/,
                           double /*max*/) const {
    return read(j, out, c);
  }
  // The same from a parsed file's node; codecs of the common kinds read a valid value straight from it,
  // the rest (and every problem) go through read_within on the node as a JSON value.
  virtual bool read_node_within(const DataNode& j, void* out, LoadContext& c, double min, double max) const;
  virtual void write(const void* v, const SaveContext& c, nlohmann::json& out) const = 0;
  virtual bool has_refs() const { return false; }
  virtual void visit(void* /*v*/, const RefVisitor& /*f*/) const {}
};

// The codec of a type with its own JSON code, made in the .cpp that instantiates it.
template <class T>
const FieldCodec& field_codec();

// An enum whose codec is its own (field_codec<E>) instead of its integer.
template <class T>
inline constexpr bool custom_codec = false;

// An enum spelled as words: `static constexpr std::array<std::pair<E, const char*>, N> words`.
template <class E>
struct EnumWords;

template <class T>
const FieldCodec& codec_of();

class FieldAccessorBase {
 public:
  FieldAccessorBase(std::string name, const FieldCodec& codec) : name_(std::move(name)), codec_(&codec) {}
  virtual ~FieldAccessorBase() = default;
  const std::string& name() const { return name_; }
  // owner == nullptr validates only.
  void read(const nlohmann::json& j, void* owner, LoadContext& c) const;
  void read_node(const DataNode& j, void* owner, LoadContext& c) const;
  nlohmann::json write(const void* owner, const SaveContext& c) const;
  void visit_refs(void* owner, const RefVisitor& v) const {
    if (codec_->has_refs()) codec_->visit(member(owner), v);
  }
  bool has_refs() const { return codec_->has_refs(); }

  // The range a number field accepts (both ends included); other fields ignore it.
  void set_limits(double min, double max) {
    min_ = min;
    max_ = max;
  }
  double min() const { return min_; }
  double max() const { return max_; }

 protected:
  virtual void* member(void* owner) const = 0;

 private:
  std::string name_;
  const FieldCodec* codec_;
  double min_ = -std::numeric_limits<double>::infinity();
  double max_ = std::numeric_limits<double>::infinity();
};

template <class Owner, class M>
class MemberField final : public FieldAccessorBase {
 public:
  MemberField(std::string name, M Owner::*member)
      : FieldAccessorBase(std::move(name), codec_of<M>()), member_(member) {}

 protected:
  void* member(void* owner) const override { return &(static_cast<Owner*>(owner)->*member_); }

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

template <DescribedStruct S>
const StructInfo<S>& struct_info() {
  static const StructInfo<S> i = [] {
    StructInfo<S> s;
    S::describe(s);
    return s;
  }();
  return i;
}

// The JSON halves of the codecs below, in field_codec.cpp.
namespace codec_detail {
using Fields = std::vector<std::unique_ptr<FieldAccessorBase>>;
bool read_struct(const nlohmann::json& j, const Fields& fields, void* out, LoadContext& c);
void write_struct(const Fields& fields, const void* v, const SaveContext& c, nlohmann::json& out);
struct ArrayOps {
  std::size_t (*size)(const void* v);
  void (*assign)(void* v, std::size_t n);  // n default values
  void* (*at)(void* v, std::size_t i);
};
bool read_array(const nlohmann::json& j, void* out, LoadContext& c, const FieldCodec& element,
                const ArrayOps& ops);
void write_array(const void* v, const SaveContext& c, nlohmann::json& out, const FieldCodec& element,
                 const ArrayOps& ops);
// The index of the word `j` spells, or words.size() after reporting the accepted words.
std::size_t read_word(const nlohmann::json& j, std::span<const char* const> words, LoadContext& c);
void write_word(const char* word, nlohmann::json& out);
}  // namespace codec_detail

template <class E>
class IntegerEnumCodec final : public FieldCodec {
  using U = std::underlying_type_t<E>;

 public:
  bool read(const nlohmann::json& j, void* out, LoadContext& c) const override {
    U value{};
    const bool ok = codec_of<U>().read(j, out ? &value : nullptr, c);
    if (ok && out) *static_cast<E*>(out) = E(value);
    return ok;
  }
  void write(const void* v, const SaveContext& c, nlohmann::json& out) const override {
    const U value = U(*static_cast<const E*>(v));
    codec_of<U>().write(&value, c, out);
  }
};

template <class E>
class WordEnumCodec final : public FieldCodec {
  static constexpr auto& table = EnumWords<E>::words;

 public:
  WordEnumCodec() {
    for (std::size_t i = 0; i < table.size(); ++i) words_[i] = table[i].second;
  }
  bool read(const nlohmann::json& j, void* out, LoadContext& c) const override {
    const std::size_t i = codec_detail::read_word(j, words_, c);
    if (i == table.size()) return false;
    if (out) *static_cast<E*>(out) = table[i].first;
    return true;
  }
  void write(const void* v, const SaveContext&, nlohmann::json& out) const override {
    for (const auto& [value, word] : table)
      if (value == *static_cast<const E*>(v)) return codec_detail::write_word(word, out);
    codec_detail::write_word(table[0].second, out);
  }

 private:
  std::array<const char*, table.size()> words_{};
};

template <class T>
class ComponentRefCodec final : public FieldCodec {
  static ObjectRef* object(void* v) { return v ? &static_cast<T*>(v)->object_ref() : nullptr; }

 public:
  bool read(const nlohmann::json& j, void* out, LoadContext& c) const override {
    return codec_of<ObjectRef>().read(j, object(out), c);
  }
  bool read_node_within(const DataNode& j, void* out, LoadContext& c, double min, double max) const override {
    return codec_of<ObjectRef>().read_node_within(j, object(out), c, min, max);
  }
  void write(const void* v, const SaveContext& c, nlohmann::json& out) const override {
    codec_of<ObjectRef>().write(&static_cast<const T*>(v)->object(), c, out);
  }
  bool has_refs() const override { return true; }
  void visit(void* v, const RefVisitor& f) const override { f(*object(v)); }
};

template <class V>
class VectorCodec final : public FieldCodec {
  using T = typename V::value_type;
  static constexpr codec_detail::ArrayOps ops{
      [](const void* v) { return static_cast<const V*>(v)->size(); },
      // Sized up front so references recorded for later resolution keep pointing at live elements.
      [](void* v, std::size_t n) { static_cast<V*>(v)->assign(n, T{}); },
      [](void* v, std::size_t i) -> void* { return &(*static_cast<V*>(v))[i]; }};

 public:
  bool read(const nlohmann::json& j, void* out, LoadContext& c) const override {
    return codec_detail::read_array(j, out, c, codec_of<T>(), ops);
  }
  void write(const void* v, const SaveContext& c, nlohmann::json& out) const override {
    codec_detail::write_array(v, c, out, codec_of<T>(), ops);
  }
  bool has_refs() const override { return codec_of<T>().has_refs(); }
  void visit(void* v, const RefVisitor& f) const override {
    if (!codec_of<T>().has_refs()) return;
    for (auto& e : *static_cast<V*>(v)) codec_of<T>().visit(&e, f);
  }
};

template <class S>
class StructCodec final : public FieldCodec {
 public:
  bool read(const nlohmann::json& j, void* out, LoadContext& c) const override {
    return codec_detail::read_struct(j, struct_info<S>().fields(), out, c);
  }
  void write(const void* v, const SaveContext& c, nlohmann::json& out) const override {
    codec_detail::write_struct(struct_info<S>().fields(), v, c, out);
  }
  bool has_refs() const override { return true; }  // checked per field
  void visit(void* v, const RefVisitor& f) const override {
    for (const auto& fi : struct_info<S>().fields())
      if (fi->has_refs()) fi->visit_refs(v, f);
  }
};

namespace codec_detail {
template <class T>
struct is_component_ref : std::false_type {};
template <class T>
struct is_component_ref<ComponentRef<T>> : std::true_type {};
template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
}  // namespace codec_detail

// The codec of a field of type T.
template <class T>
const FieldCodec& codec_of() {
  if constexpr (std::is_enum_v<T> && requires { EnumWords<T>::words; }) {
    static const WordEnumCodec<T> c;
    return c;
  } else if constexpr (std::is_enum_v<T> && !custom_codec<T>) {
    static const IntegerEnumCodec<T> c;
    return c;
  } else if constexpr (codec_detail::is_component_ref<T>::value) {
    static const ComponentRefCodec<T> c;
    return c;
  } else if constexpr (codec_detail::is_vector<T>::value && !std::is_same_v<T, std::vector<bool>>) {
    static const VectorCodec<T> c;
    return c;
  } else if constexpr (DescribedStruct<T>) {
    static const StructCodec<T> c;
    return c;
  } else {
    return field_codec<T>();
  }
}

// The codecs made in field_codec.cpp.
// clang-format off
#define SKY_FIELD_SCALARS(X)                                                                 \
  X(bool) X(char) X(signed char) X(unsigned char) X(short) X(unsigned short) X(int)          \
  X(unsigned) X(long) X(unsigned long) X(long long) X(unsigned long long) X(float)           \
  X(double) X(std::string) X(glm::vec2) X(glm::vec3) X(glm::vec4) X(glm::quat) X(ObjectRef) \
  X(std::vector<bool>)
// clang-format on
#define SKY_EXTERN_FIELD_CODEC(T) extern template const FieldCodec& field_codec<T>();
SKY_FIELD_SCALARS(SKY_EXTERN_FIELD_CODEC)
#undef SKY_EXTERN_FIELD_CODEC

}  // namespace engine
