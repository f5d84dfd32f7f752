/*
 * Takes a jointed nine-part figure through its life in a small physics world: posed by hand before
 * the start, falling after it, and gone once the rig is destroyed. figure() supplies the parts,
 * and the fixture gives each test a fresh world with a ground slab. The tests step that world and
 * read poses, velocities and ray hits back from the rig and the world. The last test drops loose
 * debris on the same ground.
 */
#include "engine/physics/ragdoll.h"

#include <gtest/gtest.h>

#include "engine/physics/debris.h"
#include "tests/engine/physics/physics_step.h"

namespace engine {
namespace {

using physics_test::dt;

// A standing figure, about 1.8 tall, feet on the ground at y = 0.
std::vector<RagdollPartDesc> figure() {
  std::vector<RagdollPartDesc> p;
  auto add = [&](const char* name, ColliderShape shape, glm::vec3 at, glm::vec3 offset, float mass,
                 int parent) {
    RagdollPartDesc d;
    d.name = name;
    d.shape = std::move(shape);
    d.position = at;
    d.collider_offset = offset;
    d.mass = mass;
    d.parent = parent;
    // The size is read before the push, so user is 100 plus the part's own index: the head, at
    // index 2, gets 102.
    d.user = 100 + p.size();
    p.push_back(std::move(d));
  };
  add("pelvis", ColliderShape::box({0.16f, 0.1f, 0.1f}), {0, 1.0f, 0}, {0, 0, 0}, 10, -1);
  add("torso", ColliderShape::box({0.18f, 0.2f, 0.1f}), {0, 1.1f, 0}, {0, 0.2f, 0}, 12, 0);
  add("head", ColliderShape::sphere(0.12f), {0, 1.5f, 0}, {0, 0.15f, 0}, 4, 1);
  for (float side : {-1.0f, 1.0f}) {
    const int pelvis = 0, torso = 1;
    add("thigh", ColliderShape::capsule(0.07f, 0.45f), {0.1f * side, 0.95f, 0}, {0, -0.22f, 0}, 5, pelvis);
    // The arguments are evaluated before add() pushes the shin, so size() - 1 is the thigh just
    // added: 3 on the first side, 6 on the second. A part added between the two would become the
    // shin's parent.
    add("shin", ColliderShape::capsule(0.06f, 0.45f), {0.1f * side, 0.5f, 0}, {0, -0.22f, 0}, 3,
        static_cast<int>(p.size()) - 1);
    add("arm", ColliderShape::capsule(0.05f, 0.55f), {0.25f * side, 1.45f, 0}, {0, -0.27f, 0}, 3, torso);
  }
  for (auto& d : p)
    if (d.name == "shin") {
      d.joint = JointKind::hinge;
      d.joint_axis = {1, 0, 0};
      d.low = 0;
      d.high = 120;
    }
  return p;
}

struct RagdollTest : ::testing::Test {
  Log log;
  PhysicsWorld world{log};
  void SetUp() override {
    BodyDesc g;
    ColliderDesc c;
    c.shape = ColliderShape::box({20, 0.5f, 20});
    // With 0.5 as the half-height, a centre at -0.5 puts the top of the slab at y = 0, the level
    // the height checks rely on.
    g.position = {0, -0.5f, 0};
    world.add_collider(world.add_body(g), c);
  }
};

TEST_F(RagdollTest, FollowsTheAnimationUntilStarted) {
  const auto parts = figure();
  RagdollRig doll(world, parts);
  const int head = doll.find_part("head");
  ASSERT_GE(head, 0);
  EXPECT_EQ(doll.find_part("tail"), -1);
  for (int i = 0; i < 25; ++i) world.step(dt);
  EXPECT_NEAR(doll.part_pose(head).position.y, 1.5f, 1e-5f);  // no gravity while kinematic
  doll.set_part_pose(head, {0.3f, 1.4f, 0}, glm::quat(1, 0, 0, 0));
  world.step(dt);
  EXPECT_NEAR(doll.part_pose(head).position.x, 0.3f, 1e-5f);
  // The parts are the figure's hit colliders.
  const auto hit = world.raycast({0.3f, 3, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  // The moved head's sphere is centred at y = 1.4 + 0.15 = 1.55 and reaches 1.67, above the arm
  // that hangs from 1.45 at x = 0.25, so the ray coming down meets the head first.
  EXPECT_EQ(hit->collider, doll.part_collider(head));
  EXPECT_EQ(hit->user, parts[head].user);
}

TEST_F(RagdollTest, StartedWithAHitPartFallsAndStaysLinked) {
  const auto parts = figure();
  RagdollRig doll(world, parts);
  // Where each part's joint sits in its parent's frame at rest.
  std::vector<glm::vec3> anchor_in_parent(parts.size());
  for (size_t i = 1; i < parts.size(); ++i) {
    const Pose parent = doll.part_pose(parts[i].parent);
    // Undoing the parent's rotation makes the anchor independent of how the parent later turns.
    // Part 0 is skipped because its parent is -1.
    anchor_in_parent[i] = glm::inverse(parent.rotation) * (parts[i].position - parent.position);
  }
  const int torso = doll.find_part("torso");
  const int head = doll.find_part("head");
  const int hits[] = {torso};
  doll.start(hits, {0, 0, 60}, glm::vec3(0, 1.35f, 0));
  EXPECT_TRUE(doll.started());
  // This is read before any step, so the speed must come from start() itself.
  EXPECT_GT(world.linear_velocity(doll.part_body(torso)).z, 1.0f);

  float lowest_head = 10, worst_gap = 0;
  for (int i = 0; i < 100; ++i) {
    world.step(dt);
    lowest_head = std::min(lowest_head, doll.part_pose(head).position.y);
    for (size_t p = 1; p < parts.size(); ++p) {
      const Pose parent = doll.part_pose(parts[p].parent);
      const glm::vec3 anchor = parent.position + parent.rotation * anchor_in_parent[p];
      // The anchor is where the parent now carries the joint, so the distance to the part's origin
      // is how far the joint has been pulled apart.
      worst_gap = std::max(worst_gap, glm::length(doll.part_pose(p).position - anchor));
    }
  }
  EXPECT_LT(lowest_head, 0.5f);
  EXPECT_LT(worst_gap, 0.08f);
  // The fallen figure lies on the ground, not under it.
  for (size_t p = 0; p < parts.size(); ++p) EXPECT_GT(doll.part_pose(p).position.y, -0.05f) << parts[p].name;
}

TEST_F(RagdollTest, DestroyingTheRagdollRemovesItsParts) {
  BodyId pelvis;
  {
    RagdollRig doll(world, figure());
    pelvis = doll.part_body(0);
    EXPECT_TRUE(world.contains(pelvis));
  }
  EXPECT_FALSE(world.contains(pelvis));
  // The ray stops at y = 3 - 2.9 = 0.1, short of the ground, so a hit could only be a leftover
  // part.
  EXPECT_FALSE(world.raycast({0, 3, 0}, {0, -1, 0}, 2.9f));
}

TEST_F(RagdollTest, DebrisFliesApartAndSettles) {
  DebrisDesc d;
  d.center = {0, 1, 0};
  d.count = 6;
  const auto pieces = spawn_debris(world, d);
  ASSERT_EQ(pieces.size(), 6u);
  for (BodyId p : pieces) {
    const glm::vec3 out = world.pose(p).position - d.center;
    // A positive dot product means that the piece moves away from the centre, whatever its
    // direction.
    EXPECT_GT(glm::dot(world.linear_velocity(p), out), 0.0f);
  }
  for (int i = 0; i < 150; ++i) world.step(dt);
  for (BodyId p : pieces) EXPECT_GT(world.pose(p).position.y, 0.0f);
}

}  // namespace
}  // namespace engine
