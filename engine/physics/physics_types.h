#pragma once
// Plain values shared by the physics world, its queries, contacts and ragdolls. Nothing here knows
// about Bullet; the glue to scene objects stores these ids and the `user` values it chose.
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Slot index + generation. A default id is empty; an id of a removed thing never matches again.
template <typename Tag>
struct PhysicsId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = empty
  bool empty() const { return generation == 0; }
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(PhysicsId, PhysicsId) = default;
  friend auto operator<=>(PhysicsId, PhysicsId) = default;
};
// The generation a slot's next occupant gets; it skips 0, which marks an empty id.
inline uint32_t next_generation(uint32_t generation) {
  return generation + 1 == 0 ? 1 : generation + 1;
}

using BodyId = PhysicsId<struct BodyTag>;
using ColliderId = PhysicsId<struct ColliderTag>;
using JointId = PhysicsId<struct JointTag>;

inline constexpr uint32_t all_layers = 0xffffffffu;
inline constexpr int layer_count = 32;

enum class BodyType { fixed, kinematic, dynamic };

// force: newtons for this step; acceleration: ignores mass; impulse: instant momentum change;
// velocity_change: instant velocity change ignoring mass.
enum class ForceMode { force, acceleration, impulse, velocity_change };

struct BodyDesc {
  BodyType type = BodyType::fixed;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float mass = 1.0f;
  float linear_drag = 0.0f;    // per second, as v' = -drag * v
  float angular_drag = 0.05f;  // per second
  bool use_gravity = true;
  bool freeze_rotation = false;
  uint64_t user = 0;
};

enum class ShapeKind { box, sphere, capsule, mesh };

struct ColliderShape {
  ShapeKind kind = ShapeKind::box;
  glm::vec3 half_extents{0.5f};     // box
  float radius = 0.5f;              // sphere, capsule
  float height = 2.0f;              // capsule: full height along local Y, caps included
  std::vector<glm::vec3> vertices;  // mesh
  std::vector<uint32_t> indices;    // mesh, three per triangle

  static ColliderShape box(glm::vec3 half_extents) {
    ColliderShape s;
    s.half_extents = half_extents;
    return s;
  }
  static ColliderShape sphere(float radius) {
    ColliderShape s;
    s.kind = ShapeKind::sphere;
    s.radius = radius;
    return s;
  }
  static ColliderShape capsule(float radius, float height) {
    ColliderShape s;
    s.kind = ShapeKind::capsule;
    s.radius = radius;
    s.height = height;
    return s;
  }
  static ColliderShape mesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
    ColliderShape s;
    s.kind = ShapeKind::mesh;
    s.vertices = std::move(vertices);
    s.indices = std::move(indices);
    return s;
  }
};

struct ColliderDesc {
  ColliderShape shape;
  glm::vec3 offset{0.0f};  // in the body's frame
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool is_trigger = false;
  int layer = 0;  // 0..31
  uint64_t user = 0;
  bool enabled = true;
};

struct RayHit {
  ColliderId collider;
  BodyId body;
  uint64_t user = 0;  // the collider's
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

struct OverlapHit {
  ColliderId collider;
  BodyId body;
  uint64_t user = 0;
};

enum class ContactKind { trigger, collision };
enum class ContactPhase { enter, stay, exit };

// One per collider pair and step. `a` is the pair member with the smaller collider id. `normal` points
// from b towards a; `relative_velocity` is b's velocity minus a's at `point`.
struct ContactEvent {
  ContactKind kind = ContactKind::collision;
  ContactPhase phase = ContactPhase::enter;
  uint64_t user_a = 0;
  uint64_t user_b = 0;
  ColliderId collider_a;
  ColliderId collider_b;
  BodyId body_a;
  BodyId body_b;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 relative_velocity{0.0f};
};

enum class JointKind { cone_twist, hinge };

// Links two bodies at a world anchor. cone_twist: `axis` is the twist axis, swings are the cone's half
// angles; hinge: `axis` is the hinge axis, rotation limited to [low, high]. Degrees.
struct JointDesc {
  JointKind kind = JointKind::cone_twist;
  BodyId a;
  BodyId b;
  glm::vec3 anchor{0.0f};
  glm::vec3 axis{0.0f, 1.0f, 0.0f};
  float swing1 = 30.0f;
  float swing2 = 30.0f;
  float twist = 20.0f;
  float low = -90.0f;
  float high = 0.0f;
  bool enabled = true;
};

}  // namespace engine
