#pragma once
// The physics components scenes and game code use: colliders, rigid bodies, 2D boxes for UI content,
// ragdolls and destruction effects. They hold settings only; the PhysicsSystem owns everything in the
// Bullet world and is looked up on each call, so without installed systems they quietly do nothing.
//
// - A collider joins the body of the nearest enabled Rigidbody on its object or an ancestor; without
//   one it sits on a fixed body of its own object. World scale scales the shape.
// - Objects moved by code carry their colliders at the next step (kinematic bodies sweep, so they push
//   what they meet); dynamic bodies write their pose back to the transform after each step.
// - Trigger and collision hooks run after each fixed step on every live component of the collider's
//   object, and of the rigid body's object when that is another one, disabled components included so
//   a hook may enable its component.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Registry;
template <class T>
class TypeInfo;
struct MeshData;

void register_physics_types(Registry& registry);

// A primitive mesh by PrimitiveMesh value (engine/render/primitives.h), built once; null when out of range.
const MeshData* primitive_mesh(int kind);

// A collider's shape in its object's frame, scaled.
struct ColliderSetup {
  ColliderShape shape;  // mesh shapes carry no vertices here, only `mesh_kind` and `mesh_scale`
  vec3 offset{0};
  quat rotation{1, 0, 0, 0};
  int mesh_kind = -1;  // a primitive mesh (engine/render/primitives.h) for mesh shapes
  vec3 mesh_scale{1};
  bool operator==(const ColliderSetup& o) const;
};

// The fields a collider's setup reads besides the world scale, packed so the physics sync can tell
// "nothing changed" without rebuilding the setup.
struct ColliderFields {
  std::array<float, 8> values{};
  bool operator==(const ColliderFields&) const = default;
};

class Collider : public Component {
 public:
  bool is_trigger = false;

  void on_enable();
  void on_disable();
  // Empty when the collider cannot be built (logged by the caller).
  virtual std::optional<ColliderSetup> setup(vec3 world_scale) const = 0;
  // Empty when the setup reads more than the collider's own fields.
  virtual std::optional<ColliderFields> fields() const { return std::nullopt; }
  // Axis-aligned half size of the unscaled shape and its centre, for effects that need a rough size.
  virtual vec3 local_half_extents() const = 0;
  virtual vec3 local_center() const = 0;
};

class BoxCollider final : public Collider {
 public:
  vec3 center{0};
  vec3 size{1};
  static void describe(TypeInfo<BoxCollider>& t);
  std::optional<ColliderSetup> setup(vec3 world_scale) const override;
  std::optional<ColliderFields> fields() const override;
  vec3 local_half_extents() const override { return glm::abs(size) * 0.5f; }
  vec3 local_center() const override { return center; }
};

class SphereCollider final : public Collider {
 public:
  vec3 center{0};
  float radius = 0.5f;
  static void describe(TypeInfo<SphereCollider>& t);
  std::optional<ColliderSetup> setup(vec3 world_scale) const override;
  std::optional<ColliderFields> fields() const override;
  vec3 local_half_extents() const override { return vec3(radius); }
  vec3 local_center() const override { return center; }
};

class CapsuleCollider final : public Collider {
 public:
  vec3 center{0};
  float radius = 0.5f;
  float height = 2.0f;  // caps included
  int direction = 1;    // 0 = X, 1 = Y, 2 = Z
  static void describe(TypeInfo<CapsuleCollider>& t);
  std::optional<ColliderSetup> setup(vec3 world_scale) const override;
  std::optional<ColliderFields> fields() const override;
  vec3 local_half_extents() const override;
  vec3 local_center() const override { return center; }
};

// The shape of a primitive mesh: `mesh` names it, or when empty the object's MeshFilter does. Convex
// mesh colliders, and mesh colliders under a dynamic body, use the mesh's bounding box.
class MeshCollider final : public Collider {
 public:
  std::string mesh;
  bool convex = false;
  static void describe(TypeInfo<MeshCollider>& t);
  std::optional<ColliderSetup> setup(vec3 world_scale) const override;
  vec3 local_half_extents() const override;
  vec3 local_center() const override;
  // The primitive this collider uses, or -1 (with one log line per collider) when there is none.
  int mesh_kind() const;

 private:
  mutable bool warned_ = false;
};

class Rigidbody final : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angular_drag = 0.05f;
  bool use_gravity = true;
  bool is_kinematic = false;
  bool freeze_rotation = false;

  static void describe(TypeInfo<Rigidbody>& t);
  void on_enable();
  void on_disable();

  void add_force(vec3 force, ForceMode mode = ForceMode::force);
  void add_relative_force(vec3 local_force, ForceMode mode = ForceMode::force);
  void add_force_at_position(vec3 force, vec3 point, ForceMode mode = ForceMode::force);
  void add_torque(vec3 torque, ForceMode mode = ForceMode::force);
  void add_relative_torque(vec3 local_torque, ForceMode mode = ForceMode::force);
  void add_explosion_force(float force, vec3 center, float radius, float upwards = 0.0f,
                           ForceMode mode = ForceMode::force);
  vec3 velocity() const;
  void set_velocity(vec3 v);
  vec3 angular_velocity() const;  // radians per second
  void set_angular_velocity(vec3 w);
  void set_kinematic(bool kinematic);
  void set_use_gravity(bool on);
  bool is_sleeping() const;
  void wake_up();
};

class BoxCollider2D final : public Component {
 public:
  vec2 offset{0};
  vec2 size{1};
  bool is_trigger = false;
  static void describe(TypeInfo<BoxCollider2D>& t);
  void on_enable();
  void on_disable();
  // Gap between the two boxes' edges (negative when they overlap); empty when either is not in the world.
  std::optional<float> distance(const BoxCollider2D& other) const;
};

class Rigidbody2D final : public Component {
 public:
  std::string body_type = "dynamic";  // "dynamic" | "kinematic" | "static"
  float gravity_scale = 1.0f;
  static void describe(TypeInfo<Rigidbody2D>& t);
};

// Body-part colliders (head, chest, limbs) that become linked rigid bodies when the body dies. Until
// then they are ordinary colliders following the animation. Parts joined by the hierarchy hang from
// their nearest part ancestor; parts without one hang from the nearest part already placed.
class Ragdoll final : public Component {
 public:
  std::vector<ObjectRef> parts;
  float total_mass = 70.0f;  // shared by the parts by volume

  static void describe(TypeInfo<Ragdoll>& t);
  void on_disable();

  // Builds the linked bodies from the parts' present poses; later calls do nothing.
  void initialise();
  // Lets the body fall (initialising first if needed); each listed part takes `impulse`.
  void start(const std::vector<int>& hit_parts, vec3 impulse);
  bool is_initialised() const;
  bool is_started() const;
  // Index in `parts` of an object, or -1.
  int part_index(const GameObject& part) const;
  // The ragdoll on the object or its ancestors that lists `part`, or null.
  static Ragdoll* of_part(const GameObject& part);
};

// Breaks its object into box pieces blown apart from its centre; the object's renderers and colliders
// are switched off.
// The pieces are independent objects (they outlive the object) removed after `piece_lifetime`.
class DestructionEffects final : public Component {
 public:
  int pieces = 8;
  float force = 5.0f;  // outward speed change of the pieces, in units per second
  float piece_lifetime = 4.0f;
  int piece_layer = 2;  // kept apart from the layers the game's rays look at
  float piece_mass = 1.0f;

  static void describe(TypeInfo<DestructionEffects>& t);
  void explode();
  void apply_damage(float amount);  // any damage breaks the model once
  bool exploded() const { return exploded_; }

 private:
  bool exploded_ = false;
};

}  // namespace engine
