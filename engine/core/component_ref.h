#pragma once
// A weak reference to the component of type T on an object; reads as null once the object is gone.
#include "engine/core/handle.h"

namespace engine {

template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(ObjectRef object) : object_(object) {}  // NOLINT
  ComponentRef(T* component);                          // NOLINT

  T* get() const;  // defined in game_object.h
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

  const ObjectRef& object() const { return object_; }
  ObjectRef& object_ref() { return object_; }

 private:
  ObjectRef object_;
};

}  // namespace engine
