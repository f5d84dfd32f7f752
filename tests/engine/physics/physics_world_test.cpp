/*
 * Exercises PhysicsWorld directly through its ids, without game objects or components. Most tests
 * put fixed or dynamic bodies in a fresh world, give their colliders a user number, and then tell
 * from that number what a ray or sphere query met. Query tests mostly ask without stepping first,
 * so they also show that additions, removals and moves are visible at once. Motion tests advance
 * the world by dt, where 50 steps make one second, and compare poses and velocities with values
 * worked out by hand. Tolerances leave room for stepwise integration and contact settling.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/physics/physics_step.h"

namespace engine {
namespace {

using physics_test::dt;

struct World : ::testing::Test {
  // Must stay declared before the world: members are built in order and destroyed in reverse, so
  // the log the world is given exists first and goes last.
  Log log;
  PhysicsWorld world{log};

  // Takes half extents, so a z of 0.5 makes a wall 1 thick. The body type is left at the
  // descriptor's default, which these tests rely on being fixed. Only the collider id is returned;
  // body_of leads back to the body.
  ColliderId fixed_box(glm::vec3 at, glm::vec3 half, int layer, uint64_t user, bool trigger = false) {
    BodyDesc b;
    b.position = at;
    ColliderDesc c;
    c.shape = ColliderShape::box(half);
    c.layer = layer;
    c.user = user;
    c.is_trigger = trigger;
    return world.add_collider(world.add_body(b), c);
  }
  // The collider keeps its default user and layer, so a query reports this body's collider as user
  // 0. Gravity can be turned off to let a test see the effect of a single force.
  BodyId dynamic(glm::vec3 at, ColliderShape shape, float mass = 1.0f, bool gravity = true) {
    BodyDesc b;
    b.type = BodyType::dynamic;
    b.position = at;
    b.mass = mass;
    b.use_gravity = gravity;
    b.angular_drag = 0.0f;
    const BodyId id = world.add_body(b);
    ColliderDesc c;
    c.shape = std::move(shape);
    world.add_collider(id, c);
    return id;
  }
};

// Along +Z: a trigger (layer 5) at 3, a wall (layer 3) at 5, a wall (layer 0) at 10, each 1 thick.
struct Rays : World {
  ColliderId trigger, near_wall, far_wall;
  void SetUp() override {
    trigger = fixed_box({0, 0, 3}, {2, 2, 0.5f}, 5, 30, true);
    near_wall = fixed_box({0, 0, 5}, {2, 2, 0.5f}, 3, 50);
    far_wall = fixed_box({0, 0, 10}, {2, 2, 0.5f}, 0, 100);
  }
};

// With half depth 0.5 the front faces lie at 2.5, 4.5 and 9.5. Each case removes candidates by
// mask, range or trigger flag and expects the nearest one left: a range of 4.4 stops short of the
// wall at 4.5, while 4.6 reaches it.
TEST_F(Rays, FirstHitHonoursMaskDistanceAndTriggers) {
  // Bit n of a mask stands for layer n, so clearing bit 3 hides the near wall and clearing bit 5
  // hides the trigger.
  const uint32_t no3 = ~(1u << 3);
  const uint32_t no3no5 = ~((1u << 3) | (1u << 5));
  struct Case {
    uint32_t mask;
    float max_distance;
    bool triggers;
    uint64_t user;  // 0: no hit
    float distance;
  };
  const Case cases[] = {
      {all_layers, 100, true, 30, 2.5f}, {all_layers, 100, false, 50, 4.5f},
      {no3, 100, false, 100, 9.5f},      {no3no5, 100, true, 100, 9.5f},
      {all_layers, 4.4f, false, 0, 0},   {all_layers, 4.6f, false, 50, 4.5f},
      {no3, 9.4f, false, 0, 0},          {1u << 7, 100, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << std::hex << c.mask << std::dec << " max " << c.max_distance
                                    << " triggers " << c.triggers);
    // Direction length must not matter.
    const auto hit = world.raycast({0.5f, 0.2f, 0}, {0, 0, 3}, c.max_distance, c.mask, c.triggers);
    if (c.user == 0) {
      EXPECT_FALSE(hit);
      continue;
    }
    // ASSERT leaves the test on a miss, so the lines below can read the hit.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->user, c.user);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // The ray starts at z = 0 and runs along z, so the point's z equals the distance. A distance
    // counted in lengths of the direction vector would come out three times too small here.
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.x, 0.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(world.collider_user(hit->collider), c.user);
  }
}

// The ray comes from the far side, so the expected order is the reverse of creation order. It
// meets the back faces at 10.5, 5.5 and 3.5, which from z = 20 gives 9.5, 14.5 and 16.5. Triggers
// count unless the last argument turns them off.
TEST_F(Rays, AllHitsSortedByDistance) {
  const auto hits = world.raycast_all({0, 0, 20}, {0, 0, -1}, 100);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, far_wall);
  EXPECT_EQ(hits[1].collider, near_wall);
  EXPECT_EQ(hits[2].collider, trigger);
  EXPECT_NEAR(hits[0].distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hits[1].distance, 14.5f, 1e-3f);
  EXPECT_NEAR(hits[2].distance, 16.5f, 1e-3f);
  EXPECT_EQ(world.raycast_all({0, 0, 20}, {0, 0, -1}, 100, all_layers, false).size(), 2u);
}

// Takes away the nearest collider each time, so the same ray reaches the next one: 50, then 100,
// then nothing. No step runs in between.
TEST_F(Rays, RemovedOrDisabledColliderIsMissedAtOnce) {
  world.set_collider_enabled(trigger, false);
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 100)->user, 50u);
  world.remove_collider(near_wall);
  EXPECT_FALSE(world.contains(near_wall));
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 100)->user, 100u);
  // Removing a body takes its collider along.
  world.remove_body(world.body_of(far_wall));
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 100));
  // A disabled collider keeps its place and user, so enabling it is enough to bring it back.
  world.set_collider_enabled(trigger, true);
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 100)->user, 30u);
}

// Removing the body also ends its collider's id, and the new box may take over the freed slot.
// Using the old id must then do nothing: a removal that got through would make contains fail, and
// a changed user would show as 1 instead of 70.
TEST_F(Rays, StaleIdDoesNotReachTheSlotsNextOwner) {
  const BodyId old_body = world.body_of(near_wall);
  world.remove_body(old_body);
  const ColliderId reused = fixed_box({0, 0, 7}, {1, 1, 0.5f}, 0, 70);
  world.remove_collider(near_wall);  // stale: must not remove `reused`
  world.set_collider_user(near_wall, 1);
  EXPECT_TRUE(world.contains(reused));
  // Triggers are left out because the one at 3 stands before the box at 7.
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 100, all_layers, false)->user, 70u);
}

// A rig moves several parts of one body at once; rays and steps see every part where it went, on
// fixed and kinematic bodies alike, and triggers of the body follow too.
TEST_F(World, PartsMovedTogetherAreFoundWhereTheyWent) {
  for (const BodyType type : {BodyType::fixed, BodyType::kinematic}) {
    SCOPED_TRACE(type == BodyType::fixed ? "fixed" : "kinematic");
    BodyDesc b;
    b.type = type;
    // The fixed body stays in the world for the second pass, so the kinematic one stands 40 away
    // in x, where its rays cannot meet the first.
    b.position = type == BodyType::fixed ? glm::vec3(0, 0, 10) : glm::vec3(40, 0, 10);
    const BodyId body = world.add_body(b);
    const float x = b.position.x;
    ColliderDesc c;
    c.shape = ColliderShape::box({0.5f, 0.5f, 0.5f});
    ColliderId part[3];
    for (int i = 0; i < 3; ++i) {
      // Users start at 1 so that hit_at can return 0 for a miss. The parts begin at heights 0, 2
      // and 4, the last one a trigger.
      c.user = uint64_t(i + 1);
      c.is_trigger = i == 2;
      c.offset = {0, float(i) * 2, 0};
      part[i] = world.add_collider(body, c);
    }
    world.step(dt);
    // Far outside the body's old bounds, so a stale broadphase entry would miss them; the second move
    // of part 0 is the one that counts.
    const PhysicsWorld::LocalPose moves[] = {
        {part[0], {0, 10, 0}, {1, 0, 0, 0}},
        {part[1], {0, -10, 0}, {1, 0, 0, 0}},
        {part[2], {0, 20, 0}, {1, 0, 0, 0}},
        {part[0], {0, 30, 0}, {1, 0, 0, 0}},
    };
    // All moves go in with one call, and the checks up to the next step must already see them.
    world.set_collider_local_poses(moves);
    auto hit_at = [&](float y) {
      const auto h = world.raycast({x, y, 0}, {0, 0, 1}, 100);
      return h ? h->user : 0;
    };
    EXPECT_EQ(hit_at(0), 0u);
    EXPECT_EQ(hit_at(2), 0u);
    // Height 10 was part 0's first target; a hit there would mean that its later move to 30 did
    // not win.
    EXPECT_EQ(hit_at(10), 0u);
    EXPECT_EQ(hit_at(30), 1u);
    EXPECT_EQ(hit_at(-10), 2u);
    EXPECT_EQ(hit_at(20), 3u);
    // Asks again after a step, which must leave the parts at their new poses.
    world.step(dt);
    EXPECT_EQ(hit_at(30), 1u);
    EXPECT_EQ(hit_at(20), 3u);
  }
}

// The descriptors are reused from shape to shape, so the rotation and offset are set last, for the
// box alone. Expected distances are start minus surface: the sphere at 20 with radius 2 is hit
// after 18, and the capsule's tip at 1.5 is hit from 5 after 3.5.
TEST_F(World, ShapesAreHitAtTheirSurface) {
  BodyDesc b;
  ColliderDesc c;
  b.position = {0, 0, 20};
  c.shape = ColliderShape::sphere(2);
  c.user = 1;
  world.add_collider(world.add_body(b), c);
  b.position = {10, 0, 0};
  c.shape = ColliderShape::capsule(0.5f, 3);  // tip at y = 1.5
  c.user = 2;
  world.add_collider(world.add_body(b), c);
  b.position = {20, 0, 0};
  // The winding makes both triangles face up, so a ray from above hits and one from below passes
  // through.
  c.shape = ColliderShape::mesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3});
  c.user = 3;
  world.add_collider(world.add_body(b), c);
  b.position = {30, 0, 0};
  b.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  c.shape = ColliderShape::box({2, 0.5f, 0.5f});  // turned upright: top at y = 2
  // The offset turns with the body and moves the box's centre from x = 30 to 29. It then spans
  // 28.5 to 29.5, so the ray at 29 hits its top and the one at 30 misses.
  c.offset = {0, 1, 0};                           // along the body's y, which now points to -x
  c.user = 4;
  world.add_collider(world.add_body(b), c);

  struct Case {
    glm::vec3 origin, direction;
    uint64_t user;
    float distance;
    glm::vec3 normal;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, 1, 18, {0, 0, -1}}, {{10, 5, 0}, {0, -1, 0}, 2, 3.5f, {0, 1, 0}},
      {{20, 5, 1}, {0, -1, 0}, 3, 5, {0, 1, 0}}, {{20, -5, 1}, {0, 1, 0}, 0, 0, {}},  // mesh back face
      {{29, 5, 0}, {0, -1, 0}, 4, 3, {0, 1, 0}}, {{30, 5, 0}, {0, -1, 0}, 0, 0, {}},  // offset moved it
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.user);
    const auto hit = world.raycast(k.origin, k.direction, 50);
    if (k.user == 0) {
      // The streamed value is evaluated only when the expectation fails, which is when a hit
      // exists.
      EXPECT_FALSE(hit) << hit->user;
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->user, k.user);
    EXPECT_NEAR(hit->distance, k.distance, 2e-3f);
    EXPECT_NEAR(glm::dot(hit->normal, k.normal), 1.0f, 1e-3f);
  }
}

// The first box holds the ray's origin, and neither the start inside it nor its far face at z = 1
// may count as a hit.
TEST_F(World, RayFromInsideAColliderSeesWhatIsBeyond) {
  fixed_box({0, 0, 0}, {1, 1, 1}, 0, 1);
  fixed_box({0, 0, 5}, {1, 1, 0.5f}, 0, 2);
  const auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->user, 2u);
}

TEST_F(World, OverlapSphereFindsTouchingCollidersInTheMask) {
  fixed_box({2.4f, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, 1);                          // nearest face at 1.9: inside
  fixed_box({0, 0, 2.6f}, {0.5f, 0.5f, 0.5f}, 0, 2);                          // nearest face at 2.1: outside
  fixed_box({0, 1, 0}, {0.2f, 0.2f, 0.2f}, 4, 3);                             // inside, layer 4
  fixed_box({-1, 0, 0}, {0.2f, 0.2f, 0.2f}, 0, 4, true);                      // inside, trigger
  const BodyId ball = dynamic({1.2f, 1.2f, 0}, ColliderShape::sphere(0.5f));  // 1.70 from centre
  // Hits carry the collider's user, not the body's, so the ball shows up as 0 in the lists below
  // and not as 9.
  world.set_body_user(ball, 9);

  // Sorts the users, so the tests do not depend on the order of the hits.
  auto users = [](const std::vector<OverlapHit>& hits) {
    std::vector<uint64_t> u;
    for (const auto& h : hits) u.push_back(h.user);
    std::sort(u.begin(), u.end());
    return u;
  };
  EXPECT_EQ(users(world.overlap_sphere({0, 0, 0}, 2)), (std::vector<uint64_t>{0, 1, 3, 4}));
  EXPECT_EQ(users(world.overlap_sphere({0, 0, 0}, 2, ~(1u << 4))), (std::vector<uint64_t>{0, 1, 4}));
  EXPECT_EQ(users(world.overlap_sphere({0, 0, 0}, 2, ~(1u << 4), false)), (std::vector<uint64_t>{0, 1}));
  // At 1.1 only the two small boxes, with faces 0.8 away, are left. The ball's surface is about
  // 1.2 away and the first box's face 1.9.
  EXPECT_EQ(users(world.overlap_sphere({0, 0, 0}, 1.1f)), (std::vector<uint64_t>{3, 4}));
  EXPECT_TRUE(world.overlap_sphere({0, 0, 0}, 2, 1u << 9).empty());
}

// Force and impulse are divided by the mass of 2 kg, giving 5, while acceleration and velocity
// change ignore it and give 10. The first two modes act over a step and are added again before
// each one; the other two are applied once.
TEST_F(World, ConstantForceFollowsHalfAtSquared) {
  struct Case {
    ForceMode mode;
    bool every_step;
    float expected_velocity;  // after 1 s, from 10 units along x on 2 kg
  };
  const Case cases[] = {{ForceMode::force, true, 5},
                        {ForceMode::acceleration, true, 10},
                        {ForceMode::impulse, false, 5},
                        {ForceMode::velocity_change, false, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const BodyId body = dynamic({0, 0, 0}, ColliderShape::sphere(0.5f), 2.0f, false);
    for (int i = 0; i < 50; ++i) {
      if (c.every_step || i == 0) world.add_force(body, {10, 0, 0}, c.mode);
      world.step(dt);
    }
    const float v = c.expected_velocity;
    EXPECT_NEAR(world.linear_velocity(body).x, v, 1e-3f);
    // Constant acceleration covers v t / 2, an instant kick v t.
    const float x = c.every_step ? v * 0.5f : v;
    // Allows 3 % because steps only approximate the curve: advancing velocity before position
    // gives 2.55 instead of 2.5 over 50 steps.
    EXPECT_NEAR(world.pose(body).position.x, x, 0.03f * x);
    EXPECT_NEAR(world.pose(body).position.y, 0.0f, 1e-4f);
    // The next case starts at the same spot, so a body left behind could collide with it.
    world.remove_body(body);
  }
}

TEST_F(World, GravityAndItsSwitch) {
  const BodyId falling = dynamic({0, 0, 0}, ColliderShape::sphere(0.5f));
  const BodyId floating = dynamic({5, 0, 0}, ColliderShape::sphere(0.5f), 1, false);
  for (int i = 0; i < 50; ++i) world.step(dt);
  EXPECT_NEAR(world.pose(falling).position.y, -9.81f * 0.5f, 0.03f * 9.81f * 0.5f);
  EXPECT_FLOAT_EQ(world.pose(floating).position.y, 0.0f);
  // The body has been motionless for 50 steps, and the switch must still set it moving in the very
  // next one.
  world.set_use_gravity(floating, true);
  world.step(dt);
  EXPECT_LT(world.linear_velocity(floating).y, 0.0f);
}

// Strength falls linearly to zero at the radius. At x = 2 the sphere's nearest point is 1.5 away,
// so 10 * (1 - 1.5 / 4) = 6.25. An upwards value of 1 tilts the push as if the centre lay 1 lower
// and leaves the strength alone. At height 5 the nearest point is 4.5 away, out of reach.
TEST_F(World, ExplosionPushesAwayFadingWithDistance) {
  struct Case {
    glm::vec3 at;
    float upwards;
    glm::vec3 velocity;
  };
  // Sphere of 0.5 on 1 kg, impulse 10, radius 4: the fall-off uses the nearest point of the body.
  const Case cases[] = {
      {{2, 0, 0}, 0, glm::vec3(1, 0, 0) * 6.25f},
      {{2, 0, 0}, 1, glm::normalize(glm::vec3(2, 1, 0)) * 6.25f},
      {{0, 0, -3}, 0, glm::vec3(0, 0, -1) * 3.75f},
      {{0, 5, 0}, 0, glm::vec3(0)},  // beyond the radius
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x + c.at.y + c.at.z);
    const BodyId body = dynamic(c.at, ColliderShape::sphere(0.5f), 1, false);
    world.add_explosion_force(body, 10, {0, 0, 0}, 4, c.upwards, ForceMode::impulse);
    // Read without a step, so the impulse must change the velocity at once and gravity or contacts
    // have no part in it.
    const glm::vec3 v = world.linear_velocity(body);
    EXPECT_NEAR(glm::length(v - c.velocity), 0.0f, 0.02f) << v.x << " " << v.y << " " << v.z;
    world.remove_body(body);
  }
}

TEST_F(World, LayerMatrixLetsABodyFallThroughGround) {
  BodyDesc g;
  ColliderDesc gc;
  gc.shape = ColliderShape::box({10, 0.5f, 10});
  gc.layer = 2;
  world.add_collider(world.add_body(g), gc);
  world.set_layers_collide(1, 2, false);
  // Set as (1, 2) and asked as (2, 1): the matrix must be symmetric.
  EXPECT_FALSE(world.layers_collide(2, 1));
  BodyDesc b;
  b.type = BodyType::dynamic;
  b.position = {0, 2, 0};
  const BodyId ghost = world.add_body(b);
  ColliderDesc c;
  c.shape = ColliderShape::box({0.5f, 0.5f, 0.5f});
  c.layer = 1;
  world.add_collider(ghost, c);
  // Three units aside, still over the ground, so the two boxes do not touch.
  b.position = {3, 2, 0};
  const BodyId solid = world.add_body(b);
  c.layer = 0;
  world.add_collider(solid, c);
  for (int i = 0; i < 60; ++i) world.step(dt);
  EXPECT_LT(world.pose(ghost).position.y, -1.0f);
  // The ground's top is at 0.5 and the box's half height is 0.5, so it rests at 1. The ghost must
  // be below the ground's underside at -0.5.
  EXPECT_NEAR(world.pose(solid).position.y, 1.0f, 0.05f);
}

TEST_F(World, KinematicPlatformCarriesARestingBox) {
  BodyDesc p;
  p.type = BodyType::kinematic;
  const BodyId platform = world.add_body(p);
  ColliderDesc pc;
  pc.shape = ColliderShape::box({3, 0.25f, 3});
  world.add_collider(platform, pc);
  const BodyId box = dynamic({0, 0.5f, 0}, ColliderShape::box({0.25f, 0.25f, 0.25f}));
  // Lets the box settle on the platform's top at 0.25 before the ride; with its half height of
  // 0.25 it rests at 0.5.
  for (int i = 0; i < 25; ++i) world.step(dt);
  ASSERT_NEAR(world.pose(box).position.y, 0.5f, 0.02f);
  // Slide the platform 2 units along x and 1 up over 2 s, as glue code would each frame.
  for (int i = 1; i <= 100; ++i) {
    // Unlike teleport, set_pose on a kinematic body counts as motion over the next step, which is
    // what drags the box along. The platform ends at (2, 1), so the box should end near (2, 1.5).
    world.set_pose(platform, {0.02f * i, 0.01f * i, 0}, glm::quat(1, 0, 0, 0));
    world.step(dt);
  }
  EXPECT_NEAR(world.pose(box).position.x, 2.0f, 0.15f);
  EXPECT_NEAR(world.pose(box).position.y, 1.5f, 0.05f);
  // Teleporting jumps without dragging the box along.
  world.teleport(platform, {-10, 1, 0}, glm::quat(1, 0, 0, 0));
  world.step(dt);
  // Only x is checked, because the platform is gone from under the box and it begins to fall.
  EXPECT_NEAR(world.pose(box).position.x, 2.0f, 0.15f);
}

TEST_F(World, KinematicSwitchStopsAndReleasesABody) {
  const BodyId body = dynamic({0, 0, 0}, ColliderShape::sphere(0.5f));
  for (int i = 0; i < 10; ++i) world.step(dt);
  world.set_kinematic(body, true);
  EXPECT_EQ(world.type(body), BodyType::kinematic);
  const float y = world.pose(body).position.y;
  for (int i = 0; i < 10; ++i) world.step(dt);
  EXPECT_FLOAT_EQ(world.pose(body).position.y, y);
  world.set_kinematic(body, false);
  for (int i = 0; i < 10; ++i) world.step(dt);
  // Even starting again from rest, ten steps of gravity cover about 0.2, well past the 0.1 asked
  // for.
  EXPECT_LT(world.pose(body).position.y, y - 0.1f);
}

// A refused collider gives an empty id and one log line. The three causes are a box with a zero
// half extent, a mesh on a dynamic body and a mesh index out of range.
TEST_F(World, BadShapesAreRefusedWithOneLine) {
  LogCapture capture(log);
  BodyDesc d;
  d.type = BodyType::dynamic;
  const BodyId body = world.add_body(d);
  ColliderDesc c;
  c.shape = ColliderShape::box({0, 1, 1});
  EXPECT_TRUE(world.add_collider(body, c).empty());
  c.shape = ColliderShape::mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
  EXPECT_TRUE(world.add_collider(body, c).empty());  // meshes cannot move dynamically
  const BodyId fixed = world.add_body({});
  // Index 3 is past the last of three vertices. The body is fixed, so the index is the only reason
  // to refuse this mesh.
  c.shape = ColliderShape::mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3});
  EXPECT_TRUE(world.add_collider(fixed, c).empty());
  EXPECT_EQ(capture.lines().size(), 3u);
}

}  // namespace
}  // namespace engine
