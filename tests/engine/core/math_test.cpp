/*
 * Pins down the sign and angle conventions of the math helpers with hand-checked values, in
 * degrees and with +Z as forward.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"

using namespace engine;

namespace {

void expect_near(vec3 a, vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerFollowsLeftHandedConventions) {
  expect_near(euler(0, 90, 0) * vec3_forward, {1, 0, 0});   // yaw right
  expect_near(euler(90, 0, 0) * vec3_forward, {0, -1, 0});  // pitch down
  expect_near(euler(0, 0, 90) * vec3_right, {0, 1, 0});     // roll
  const vec3 angles[] = {{10, 20, 30}, {80, 200, 5}, {350, 10, 270}, {0, 0, 0}};
  for (vec3 e : angles) {
    const quat q = euler(e);
    // Compares rotations, not angles, since different triples can describe the same rotation, as
    // 350 and -10 do.
    const quat back = euler(to_euler(q));
    EXPECT_LT(angle(q, back), 1e-2f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Math, LookRotationAndAngles) {
  const quat q = look_rotation({1, 0, 1});
  expect_near(q * vec3_forward, glm::normalize(vec3(1, 0, 1)));
  expect_near(q * vec3_up, {0, 1, 0});
  EXPECT_NEAR(angle(vec3(1, 0, 0), vec3(0, 0, 1)), 90, 1e-4);
  EXPECT_NEAR(angle(quat_identity, euler(0, 45, 0)), 45, 1e-3);
  expect_near(move_towards(vec3(0), vec3(10, 0, 0), 3), {3, 0, 0});
  // A step of 3 over a distance of 1 stops at the target.
  expect_near(move_towards(vec3(0), vec3(1, 0, 0), 3), {1, 0, 0});
  // The short way, through 360: +20 and not -340.
  EXPECT_FLOAT_EQ(delta_angle(350, 10), 20);
  // A factor of 2 is clamped to 1.
  EXPECT_FLOAT_EQ(lerp(0, 10, 2), 10);
}

}  // namespace
