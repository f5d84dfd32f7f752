/*
 * Builds a chain of physics bodies from part descriptions and switches it from animated to
 * simulated. The constructor makes a kinematic body, a collider and, for parts with a parent, a
 * disabled joint. Until start() runs, set_part_pose() drives the bodies; afterwards started_
 * blocks it and the simulation owns the poses, which part_pose() reads in both phases. A part's
 * index in the input is its index in parts_, and parent links and hit lists rely on that.
 */
#include "engine/physics/ragdoll.h"

#include "engine/core/assert.h"

namespace engine {

RagdollRig::RagdollRig(PhysicsWorld& world, std::span<const RagdollPartDesc> parts) : world_(world) {
  parts_.reserve(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    const RagdollPartDesc& d = parts[i];
    BodyDesc body;
    body.type = BodyType::kinematic;
    body.position = d.position;
    body.rotation = d.rotation;
    body.mass = d.mass;
    body.angular_drag = 0.5f;
    body.user = d.user;
    Part part;
    part.name = d.name;
    part.body = world_.add_body(body);
    ColliderDesc collider;
    collider.shape = d.shape;
    collider.offset = d.collider_offset;
    collider.rotation = d.collider_rotation;
    collider.layer = d.layer;
    collider.user = d.user;
    part.collider = world_.add_collider(part.body, collider);
    // Parts overlap at the joints; letting them collide would blow the body apart.
    for (const Part& other : parts_) world_.set_bodies_collide(part.body, other.body, false);
    // The parent must already be in parts_, because its body is looked up there. Part 2 may name
    // parent 0 or 1; naming 2 or 3 trips the assert and creates no joint. The sign is tested
    // before the cast, which would turn -1 into a huge index.
    const bool has_parent = d.parent >= 0 && static_cast<size_t>(d.parent) < i;
    SKY_ASSERT(d.parent < 0 || has_parent, "a ragdoll part's parent must come before it");
    if (has_parent) {
      JointDesc joint;
      joint.kind = d.joint;
      joint.a = parts_[d.parent].body;
      joint.b = part.body;
      joint.anchor = d.joint_anchor.value_or(d.position);
      // The description gives the axis in the part's own frame; the rotation turns it into world
      // space. With a 90 degree turn about Z, (0, 1, 0) becomes (-1, 0, 0).
      joint.axis = d.rotation * d.joint_axis;
      joint.swing1 = d.swing1;
      joint.swing2 = d.swing2;
      joint.twist = d.twist;
      joint.low = d.low;
      joint.high = d.high;
      joint.enabled = false;  // kinematic parts need no joint; enabling it now would fight the animation
      part.joint = world_.add_joint(joint);
    }
    // Added last, so the collision loop above sees only earlier parts and each pair is switched
    // off once: four parts give six pairs.
    parts_.push_back(std::move(part));
  }
}

RagdollRig::~RagdollRig() {
  // The bodies belong to the world and would stay in it after the rig is gone.
  for (const Part& p : parts_) world_.remove_body(p.body);
}

// A linear search; with duplicate names the earliest part wins.
int RagdollRig::find_part(std::string_view name) const {
  for (size_t i = 0; i < parts_.size(); ++i)
    if (parts_[i].name == name) return static_cast<int>(i);
  return -1;
}

void RagdollRig::set_part_pose(size_t part, glm::vec3 position, glm::quat rotation) {
  // The index is checked first, so a bad one is reported even after the start.
  if (!SKY_ASSERT(part < parts_.size(), "ragdoll part index out of range") || started_) return;
  world_.set_pose(parts_[part].body, position, rotation);
}

Pose RagdollRig::part_pose(size_t part) const {
  if (!SKY_ASSERT(part < parts_.size(), "ragdoll part index out of range")) return Pose{};
  return world_.pose(parts_[part].body);
}

void RagdollRig::start(std::span<const int> hit_parts, glm::vec3 impulse,
                       std::optional<glm::vec3> impulse_point) {
  if (started_) return;
  started_ = true;
  // All parts turn dynamic before any impulse is applied, since a kinematic body does not respond
  // to forces.
  for (const Part& p : parts_) {
    world_.set_kinematic(p.body, false);
    world_.set_joint_enabled(p.joint, true);
  }
  for (int hit : hit_parts) {
    // Bad indices are skipped without a report. A part listed twice takes the impulse twice.
    if (hit < 0 || static_cast<size_t>(hit) >= parts_.size()) continue;
    const BodyId body = parts_[hit].body;
    world_.add_force_at_position(body, impulse, impulse_point.value_or(world_.pose(body).position),
                                 ForceMode::impulse);
  }
}

}  // namespace engine
