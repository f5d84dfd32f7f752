#pragma once
// Weak handles to scene objects: a slot index plus the slot's generation at the time the handle was
// made. A destroyed object bumps its slot's generation, so every old handle reads as empty.
#include <cstdint>
#include <functional>

namespace engine {

class World;
class GameObject;

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  constexpr bool is_null() const { return generation == 0; }
  friend constexpr bool operator==(ObjectId, ObjectId) = default;
  constexpr uint64_t packed() const { return (uint64_t(generation) << 32) | index; }
  static constexpr ObjectId unpack(uint64_t v) { return {uint32_t(v & 0xffffffffu), uint32_t(v >> 32)}; }
};

// A weak reference to a GameObject that may be stored across frames.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(World* world, ObjectId id) : world_(world), id_(id) {}
  ObjectRef(GameObject* obj);  // NOLINT: implicit, like a pointer; nullptr gives an empty ref
  ObjectRef(GameObject& obj) : ObjectRef(&obj) {}

  GameObject* get() const;
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }

  ObjectId id() const { return id_; }
  World* world() const { return world_; }
  void reset() { *this = ObjectRef(); }

  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.id_ == b.id_; }

 private:
  World* world_ = nullptr;
  ObjectId id_;
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
  size_t operator()(engine::ObjectId id) const noexcept { return std::hash<uint64_t>()(id.packed()); }
};
