#pragma once
// Axis-aligned boxes in a 2D plane that report overlaps as enter/stay/exit events: enough for UI that
// reacts when one widget slides over another. There is no gravity and no collision response.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/slot_pool.h"
#include "engine/physics/physics_types.h"

namespace engine {

using Box2DId = PhysicsId<struct Box2DTag>;

struct Box2DDesc {
  glm::vec2 center{0.0f};
  glm::vec2 size{1.0f};
  bool is_trigger = false;
  bool has_body = false;  // a pair reports only when at least one box has a body
  uint64_t user = 0;
  bool enabled = true;
};

struct ContactEvent2D {
  ContactKind kind = ContactKind::collision;  // trigger when either box is a trigger
  ContactPhase phase = ContactPhase::enter;
  uint64_t user_a = 0;
  uint64_t user_b = 0;
  Box2DId a;  // the smaller id
  Box2DId b;
};

// Boxes overlap when their interiors do; touching edges do not count. A pair whose box is removed,
// disabled or loses its body's condition is dropped without an exit event.
class Physics2D {
 public:
  Box2DId add_box(const Box2DDesc& desc);
  void remove_box(Box2DId box);
  bool contains(Box2DId box) const;

  void set_center(Box2DId box, glm::vec2 center);
  void set_size(Box2DId box, glm::vec2 size);
  void set_trigger(Box2DId box, bool is_trigger);
  void set_has_body(Box2DId box, bool has_body);
  void set_enabled(Box2DId box, bool enabled);
  glm::vec2 center(Box2DId box) const;
  glm::vec2 size(Box2DId box) const;

  // Gap between the two boxes' edges; when they overlap, minus the smaller of the depths along x and y.
  std::optional<float> distance(Box2DId a, Box2DId b) const;

  void step();
  const std::vector<ContactEvent2D>& events() const { return events_; }

 private:
  struct Box {
    Box2DDesc desc;
  };
  struct Pair {
    Box2DId a;
    Box2DId b;
    ContactKind kind;
  };
  Box* find(Box2DId id);
  const Box* find(Box2DId id) const;
  Box2DId id_of(uint32_t index) const { return {index, boxes_.generation(index)}; }
  void emit(const Pair& p, ContactPhase phase);

  SlotPool<Box> boxes_;
  std::vector<Pair> pairs_;
  std::vector<Pair> current_;
  std::vector<ContactEvent2D> events_;
};

}  // namespace engine
