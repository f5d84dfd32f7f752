/*
 * Separates two kinds of bad call on the physics world: misuse, which must reach the assert
 * handler, and use of a removed body, which must do nothing.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "tests/support/assert_capture.h"

namespace {

// Wrong calls are programmer errors and reach the assert handler; calls through removed ids are not.
struct PhysicsAsserts : ::testing::Test {
  // Turns a failed assert into an exception the tests can catch. Declared first, so it is in place
  // before the world is built and outlasts it.
  sky_test::ThrowOnAssert guard;
  engine::Log log;
  engine::PhysicsWorld world{log};
  engine::BodyId fixed = world.add_body({});
  engine::BodyId dynamic = world.add_body([] {
    engine::BodyDesc d;
    d.type = engine::BodyType::dynamic;
    return d;
  }());
};

TEST_F(PhysicsAsserts, WrongCallsReachTheHandler) {
  EXPECT_THROW(world.set_kinematic(fixed, true), sky_test::AssertFailed) << "a fixed body stays fixed";
  engine::JointDesc self;
  self.a = self.b = dynamic;
  EXPECT_THROW(world.add_joint(self), sky_test::AssertFailed);
  // Layer masks have 32 bits, so 32 is one past the last layer.
  EXPECT_THROW(world.set_layers_collide(32, 0, false), sky_test::AssertFailed);
  EXPECT_EQ(world.type(fixed), engine::BodyType::fixed);
}

TEST_F(PhysicsAsserts, RemovedBodyIdIsASilentNoOp) {
  world.remove_body(dynamic);
  EXPECT_NO_THROW(world.set_kinematic(dynamic, true));
  EXPECT_NO_THROW(world.remove_body(dynamic));
  // A call that would create something reports failure through an empty result.
  EXPECT_FALSE(world.add_collider(dynamic, {})) << "nothing to attach to";
  engine::JointDesc j;
  j.a = fixed;
  j.b = dynamic;
  EXPECT_FALSE(world.add_joint(j));
}

}  // namespace
