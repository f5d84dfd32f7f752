#pragma once
// A ragdoll rig: linked rigid parts that follow the animation (kinematic) until start() lets them fall.
// The parts are ordinary colliders with their own `user` values, so before death they serve as the
// character's hit colliders. The ragdoll must not outlive its world.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine {

struct RagdollPartDesc {
  std::string name;
  ColliderShape shape;  // box, sphere or capsule
  glm::vec3 collider_offset{0.0f};
  glm::quat collider_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 position{0.0f};  // world pose of the part (its bone); the joint to the parent sits here
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float mass = 1.0f;
  int parent = -1;                        // an earlier part, or -1 for the root
  std::optional<glm::vec3> joint_anchor;  // world point of the joint to the parent; `position` when absent
  JointKind joint = JointKind::cone_twist;
  glm::vec3 joint_axis{0.0f, 1.0f, 0.0f};  // in the part's frame: twist axis or hinge axis
  float swing1 = 30.0f;
  float swing2 = 30.0f;
  float twist = 20.0f;
  float low = -90.0f;
  float high = 0.0f;
  int layer = 0;
  uint64_t user = 0;
};

class RagdollRig {
 public:
  RagdollRig(PhysicsWorld& world, std::span<const RagdollPartDesc> parts);
  ~RagdollRig();
  RagdollRig(const RagdollRig&) = delete;
  RagdollRig& operator=(const RagdollRig&) = delete;

  size_t part_count() const { return parts_.size(); }
  int find_part(std::string_view name) const;  // -1 when absent
  BodyId part_body(size_t part) const { return parts_[part].body; }
  ColliderId part_collider(size_t part) const { return parts_[part].collider; }

  // The animation's pose for a part; ignored once started.
  void set_part_pose(size_t part, glm::vec3 position, glm::quat rotation);
  Pose part_pose(size_t part) const;

  // Every part turns dynamic, keeping the velocity the animation gave it, and each hit part takes
  // `impulse` at `impulse_point` (its centre when absent). Later calls do nothing.
  void start(std::span<const int> hit_parts, glm::vec3 impulse, std::optional<glm::vec3> impulse_point = {});
  bool started() const { return started_; }

 private:
  struct Part {
    std::string name;
    BodyId body;
    ColliderId collider;
    JointId joint;
  };
  PhysicsWorld& world_;
  std::vector<Part> parts_;
  bool started_ = false;
};

}  // namespace engine
