#pragma once
// The 3D physics world: rigid bodies carrying colliders, joints, ray and sphere queries, and the
// contact events of each step. Every mutator is cheap when nothing changes, so glue code may push a
// scene object's state every frame.
//
// Contract notes:
// - A collider always belongs to a body; colliders of scene objects without a rigid body go on a
//   fixed body. Several colliders on one body form a compound. A mesh collider must be the only
//   collider of a fixed or kinematic body.
// - Removal is immediate: a removed body or collider is not hit by the next query.
// - Contact events are rebuilt by every step(). A pair whose collider was removed or disabled is
//   dropped silently (no exit event), so an event never carries a user value of something removed.
// - Triggers report against any collider when at least one side is kinematic or dynamic; two fixed
//   colliders never report. Collision events need at least one dynamic side.
// - Layer rules and the collision matrix decide both the physical response and the events; changing
//   the matrix re-filters every pair, so set it up before the scene runs.
// - Kinematic bodies moved by set_pose get the velocity of that move at the next step and so push
//   and carry dynamic bodies; teleport() jumps without it.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_types.h"

namespace engine {

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const Log& log);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void set_gravity(glm::vec3 gravity);
  glm::vec3 gravity() const;

  // Advances by dt (the frame loop uses 0.02) and rebuilds events().
  void step(float dt);
  const std::vector<ContactEvent>& events() const;

  // --- bodies
  BodyId add_body(const BodyDesc& desc);
  void remove_body(BodyId body);  // with its colliders and joints
  bool contains(BodyId body) const;

  Pose pose(BodyId body) const;
  void set_pose(BodyId body, glm::vec3 position, glm::quat rotation);
  void teleport(BodyId body, glm::vec3 position, glm::quat rotation);

  BodyType type(BodyId body) const;
  // Switches between kinematic and dynamic; a fixed body stays fixed (SKY_ASSERT).
  void set_kinematic(BodyId body, bool kinematic);
  void set_mass(BodyId body, float mass);
  void set_drag(BodyId body, float linear_drag, float angular_drag);
  void set_use_gravity(BodyId body, bool use_gravity);
  void set_freeze_rotation(BodyId body, bool freeze);
  uint64_t body_user(BodyId body) const;
  void set_body_user(BodyId body, uint64_t user);

  glm::vec3 linear_velocity(BodyId body) const;
  glm::vec3 angular_velocity(BodyId body) const;  // radians per second
  void set_linear_velocity(BodyId body, glm::vec3 v);
  void set_angular_velocity(BodyId body, glm::vec3 w);

  // Forces act on dynamic bodies only and wake them; `force` and `acceleration` last for the next step.
  void add_force(BodyId body, glm::vec3 force, ForceMode mode = ForceMode::force);
  void add_relative_force(BodyId body, glm::vec3 local_force, ForceMode mode = ForceMode::force);
  void add_force_at_position(BodyId body, glm::vec3 force, glm::vec3 point,
                             ForceMode mode = ForceMode::force);
  void add_torque(BodyId body, glm::vec3 torque, ForceMode mode = ForceMode::force);
  void add_relative_torque(BodyId body, glm::vec3 local_torque, ForceMode mode = ForceMode::force);
  // Pushes away from `center`, falling off linearly to zero at `radius` (radius 0: no fall-off). The
  // push direction is taken as if the centre were `upwards` below, which lifts the body.
  void add_explosion_force(BodyId body, float force, glm::vec3 center, float radius, float upwards = 0.0f,
                           ForceMode mode = ForceMode::force);

  bool is_sleeping(BodyId body) const;
  void sleep(BodyId body);
  void wake_up(BodyId body);

  // Bodies of one ragdoll, a vehicle and its wheels... that must pass through each other.
  void set_bodies_collide(BodyId a, BodyId b, bool collide);

  // --- colliders
  ColliderId add_collider(BodyId body, const ColliderDesc& desc);  // empty id on bad data (logged)
  void remove_collider(ColliderId collider);
  bool contains(ColliderId collider) const;
  BodyId body_of(ColliderId collider) const;
  uint64_t collider_user(ColliderId collider) const;
  void set_collider_user(ColliderId collider, uint64_t user);
  void set_collider_enabled(ColliderId collider, bool enabled);
  void set_collider_trigger(ColliderId collider, bool is_trigger);
  void set_collider_layer(ColliderId collider, int layer);
  void set_collider_local_pose(ColliderId collider, glm::vec3 offset, glm::quat rotation);
  struct LocalPose {
    ColliderId collider;
    glm::vec3 offset{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  // Several at once, refreshing each body they share once: an animated rig moves many parts of one
  // body every step. Ends as if each were set in turn.
  void set_collider_local_poses(std::span<const LocalPose> poses);

  // --- joints
  JointId add_joint(const JointDesc& desc);
  void remove_joint(JointId joint);
  void set_joint_enabled(JointId joint, bool enabled);

  // --- layers
  void set_layers_collide(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;

  // --- queries; `direction` need not be normalised. Distances are capped at 1e6.
  std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                uint32_t layer_mask = all_layers, bool hit_triggers = true) const;
  std::vector<RayHit> raycast_all(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                  uint32_t layer_mask = all_layers, bool hit_triggers = true) const;
  // One entry per collider touching or inside the sphere.
  std::vector<OverlapHit> overlap_sphere(glm::vec3 center, float radius, uint32_t layer_mask = all_layers,
                                         bool hit_triggers = true) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
