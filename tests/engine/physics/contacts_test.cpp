/*
 * Steps a physics world and checks the enter, stay and exit events it reports for colliders that
 * meet, rest and part. The fixture collects events of one kind over a number of steps, and a
 * second fixture builds on it with a box that falls onto the ground. Events are read after each
 * step, since the list in the world is about the latest one. The tests also fix when no event may
 * appear: between two bodies that never move, and after a collider is disabled or removed.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_step.h"

namespace engine {
namespace {

using physics_test::dt;

struct Contacts : ::testing::Test {
  Log log;
  PhysicsWorld world{log};

  // Calls before(i) ahead of step i, so a test can change the world at a chosen step, and returns
  // the matching events of all the steps in order.
  std::vector<ContactEvent> run(int steps, ContactKind kind, const std::function<void(int)>& before = {}) {
    std::vector<ContactEvent> seen;
    for (int i = 0; i < steps; ++i) {
      if (before) before(i);
      world.step(dt);
      for (const ContactEvent& e : world.events())
        if (e.kind == kind) seen.push_back(e);
    }
    return seen;
  }
  static int count(const std::vector<ContactEvent>& events, ContactPhase phase) {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.phase == phase; }));
  }
};

// A fixed trigger at the origin and a mover crossing it along x, pushed by physics or carried by glue.
TEST_F(Contacts, TriggerEnterAndExitOnceEachAsABodyPassesThrough) {
  for (const BodyType mover_type : {BodyType::dynamic, BodyType::kinematic}) {
    SCOPED_TRACE(static_cast<int>(mover_type));
    // A new world for each mover type, so that no contact carries over from the previous pass.
    PhysicsWorld w(log);
    BodyDesc zone;
    zone.user = 1;
    ColliderDesc zc;
    zc.shape = ColliderShape::box({1, 1, 1});
    zc.is_trigger = true;
    zc.user = 11;
    const ColliderId zone_collider = w.add_collider(w.add_body(zone), zc);

    BodyDesc m;
    m.type = mover_type;
    m.use_gravity = false;
    m.position = {-3, 0, 0};
    const BodyId mover = w.add_body(m);
    ColliderDesc mc;
    mc.shape = ColliderShape::sphere(0.5f);
    mc.user = 22;
    const ColliderId mover_collider = w.add_collider(mover, mc);
    // The dynamic mover coasts on this velocity, with gravity off. The kinematic one is placed by
    // hand before each step instead, ending at x = -3 + 0.1 * 100 = 7.
    if (mover_type == BodyType::dynamic) w.set_linear_velocity(mover, {5, 0, 0});

    std::vector<ContactEvent> seen;
    for (int i = 1; i <= 100; ++i) {
      if (mover_type == BodyType::kinematic) w.set_pose(mover, {-3 + 0.1f * i, 0, 0}, glm::quat(1, 0, 0, 0));
      w.step(dt);
      for (const auto& e : w.events()) seen.push_back(e);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(count(seen, ContactPhase::enter), 1);
    EXPECT_EQ(count(seen, ContactPhase::exit), 1);
    // The zone reaches 1 from the origin and the sphere has radius 0.5, so they overlap while |x|
    // < 1.5. At 0.1 per step that is about 30 steps.
    EXPECT_GT(count(seen, ContactPhase::stay), 5);
    EXPECT_EQ(seen.front().phase, ContactPhase::enter);
    EXPECT_EQ(seen.back().phase, ContactPhase::exit);
    for (const auto& e : seen) {
      EXPECT_EQ(e.kind, ContactKind::trigger);
      EXPECT_EQ(e.collider_a, zone_collider);
      EXPECT_EQ(e.collider_b, mover_collider);
      EXPECT_EQ(e.user_a, 11u);
      EXPECT_EQ(e.user_b, 22u);
      EXPECT_EQ(e.body_b, mover);
    }
    // The trigger never stopped the mover.
    EXPECT_GT(w.pose(mover).position.x, 5.0f);
  }
}

TEST_F(Contacts, TwoFixedCollidersNeverReport) {
  BodyDesc b;
  ColliderDesc c;
  c.shape = ColliderShape::box({1, 1, 1});
  world.add_collider(world.add_body(b), c);
  // Reuses the descriptor, so one collider is solid and the other a trigger, both in the same
  // place. The overlap alone must not produce an event when neither body can move.
  c.is_trigger = true;
  world.add_collider(world.add_body(b), c);
  world.step(dt);
  EXPECT_TRUE(world.events().empty());
}

// Box shapes take half extents: the ground's top is at y = 0.5, and the box starts with its bottom
// at 2.5, so it falls 2 units and comes to rest at y = 1.
struct Landing : Contacts {
  ColliderId ground, box_collider;
  BodyId box;
  void SetUp() override {
    BodyDesc g;
    g.user = 5;
    ColliderDesc gc;
    gc.shape = ColliderShape::box({10, 0.5f, 10});
    gc.user = 50;
    ground = world.add_collider(world.add_body(g), gc);
    BodyDesc b;
    b.type = BodyType::dynamic;
    b.position = {0, 3, 0};
    box = world.add_body(b);
    ColliderDesc bc;
    bc.shape = ColliderShape::box({0.5f, 0.5f, 0.5f});
    bc.user = 60;
    box_collider = world.add_collider(box, bc);
  }
};

TEST_F(Landing, DynamicBoxLandingOnGroundEntersOnceThenStays) {
  // Long enough for the box to land and settle; the tests below begin with the same run.
  const auto seen = run(75, ContactKind::collision);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(count(seen, ContactPhase::enter), 1);
  EXPECT_EQ(count(seen, ContactPhase::exit), 0);
  const ContactEvent& enter = seen.front();
  EXPECT_EQ(enter.phase, ContactPhase::enter);
  EXPECT_EQ(enter.collider_a, ground);
  EXPECT_EQ(enter.collider_b, box_collider);
  EXPECT_EQ(enter.user_a, 50u);
  EXPECT_EQ(enter.user_b, 60u);
  EXPECT_NEAR(enter.point.y, 0.5f, 0.05f);
  // Normal from the box towards the ground; the box hits at about sqrt(2 g h) = 6.3.
  EXPECT_LT(enter.normal.y, -0.99f);
  EXPECT_NEAR(enter.relative_velocity.y, -6.3f, 0.4f);
  EXPECT_EQ(seen.back().phase, ContactPhase::stay);
  EXPECT_NEAR(world.pose(box).position.y, 1.0f, 0.02f);
}

TEST_F(Landing, LiftingTheBoxOffExitsOnce) {
  run(75, ContactKind::collision);
  const auto seen = run(10, ContactKind::collision, [&](int i) {
    // Lifted once, before the first step. It then has 4 units to fall, so it cannot land again
    // within these ten steps and add an enter.
    if (i == 0) world.teleport(box, {0, 5, 0}, glm::quat(1, 0, 0, 0));
  });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].phase, ContactPhase::exit);
  EXPECT_EQ(seen[0].user_b, 60u);
}

TEST_F(Landing, RemovedOrDisabledColliderLeavesWithoutAnExit) {
  run(75, ContactKind::collision);
  world.set_collider_enabled(box_collider, false);
  EXPECT_TRUE(run(3, ContactKind::collision).empty());
  world.set_collider_enabled(box_collider, true);
  // Slightly below the resting height of 1, so the shapes overlap at the next step. That the
  // contact begins with an enter shows that disabling forgot the old pair.
  world.teleport(box, {0, 0.99f, 0}, glm::quat(1, 0, 0, 0));
  const auto again = run(3, ContactKind::collision);
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(again.front().phase, ContactPhase::enter);
  world.remove_collider(box_collider);
  EXPECT_TRUE(run(3, ContactKind::collision).empty());
  world.remove_body(box);
  EXPECT_TRUE(run(3, ContactKind::collision).empty());
}

}  // namespace
}  // namespace engine
