#pragma once
// The argument of a named message: none, int32, float, bool, string, vec3, object, or transform.
#include <cstdint>
#include <string>
#include <variant>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

// A transform argument: the position and orientation of a scene object, passed by reference to it.
struct TransformArg {
  ObjectRef object;
  friend bool operator==(const TransformArg&, const TransformArg&) = default;
};

class Value {
 public:
  using Storage =
      std::variant<std::monostate, int32_t, float, bool, std::string, vec3, ObjectRef, TransformArg>;
  enum class Kind { none, int32, float32, boolean, string, vec3, object, transform };

  Value() = default;
  Value(int32_t v) : v_(v) {}                   // NOLINT
  Value(float v) : v_(v) {}                     // NOLINT
  Value(double v) : v_(float(v)) {}             // NOLINT
  Value(bool v) : v_(v) {}                      // NOLINT
  Value(std::string v) : v_(std::move(v)) {}    // NOLINT
  Value(const char* v) : v_(std::string(v)) {}  // NOLINT
  Value(vec3 v) : v_(v) {}                      // NOLINT
  Value(ObjectRef v) : v_(v) {}                 // NOLINT
  Value(GameObject* v) : v_(ObjectRef(v)) {}    // NOLINT
  Value(TransformArg v) : v_(v) {}              // NOLINT

  Kind kind() const { return Kind(v_.index()); }
  const Storage& storage() const { return v_; }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&v_);
  }

 private:
  Storage v_;
};

const char* to_string(Value::Kind kind);

}  // namespace engine
