/*
 * Steps ShakeMotion and PathFollower by hand-fed seconds, with no world or real clock, so each
 * expected vector can be worked out on paper. A shake must be started before it yields offsets,
 * and offset(dt) is the call that moves its time on. A follower likewise moves only through
 * advance() or set_distance(), and its other getters read the place reached.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/path_follower.h"
#include "engine/anim/shake_motion.h"

namespace engine {
namespace {

ShakeSettings settings(std::uint32_t seed) {
  ShakeSettings s;
  s.duration = 0.5f;
  s.magnitude = 0.3f;
  s.rotation_magnitude = 2;
  s.envelope = AnimationCurve::constant(1);
  s.seed = seed;
  return s;
}

std::vector<glm::vec3> run(ShakeMotion& shake, int frames) {
  std::vector<glm::vec3> out;
  for (int i = 0; i < frames; ++i) out.push_back(shake.offset(0.01f));
  return out;
}

TEST(ShakeMotion, BoundedByMagnitudeAndEndsAfterDuration) {
  ShakeMotion shake(settings(7));
  EXPECT_FALSE(shake.active());
  EXPECT_EQ(shake.offset(0.1f), glm::vec3(0));
  shake.start();
  float largest = 0;
  // 49 steps of 0.01 s reach 0.49 s, just short of the 0.5 s duration, so the shake is still
  // active after the loop.
  for (int i = 0; i < 49; ++i) {
    const glm::vec3 o = shake.offset(0.01f);
    largest = std::max(largest, glm::length(o));
    EXPECT_LE(glm::length(o), 0.3f + 1e-6f);
    const glm::vec3 r = shake.rotation_offset();
    // Rotation is limited to 2 on each axis, whereas the offset above is limited by its length.
    EXPECT_LE(std::max({std::abs(r.x), std::abs(r.y), std::abs(r.z)}), 2.f + 1e-6f);
  }
  EXPECT_GT(largest, 0.05f);  // it does shake
  EXPECT_TRUE(shake.active());
  shake.offset(0.02f);  // crosses 0.5 s
  EXPECT_FALSE(shake.active());
  EXPECT_EQ(shake.offset(0.01f), glm::vec3(0));
  EXPECT_EQ(shake.rotation_offset(), glm::vec3(0));
}

TEST(ShakeMotion, EnvelopeScalesTheOffset) {
  ShakeSettings s = settings(3);
  s.envelope = AnimationCurve::linear(0, 1, 1, 0);
  ShakeMotion shake(s);
  shake.start();
  const auto frames = run(shake, 49);
  // The envelope falls from 1 to 0, so at 0.49 / 0.5 = 0.98 it leaves 0.02 of the magnitude: at
  // most 0.006.
  EXPECT_LE(glm::length(frames.back()), 0.3f * 0.02f + 1e-6f);  // at 98 % of its life
}

TEST(ShakeMotion, SeededAndEachStartDiffers) {
  ShakeMotion a(settings(11)), b(settings(11));
  a.start();
  b.start();
  const auto first = run(a, 20);
  EXPECT_EQ(first, run(b, 20));
  a.start();
  // A second start() draws on from the seeded sequence; rewinding to the seed would repeat
  // `first`.
  EXPECT_NE(first, run(a, 20));
}

TEST(PathFollower, OpenRouteMovesAtSpeedAndFinishes) {
  PathFollower p({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, false, 5);
  EXPECT_EQ(p.advance(1), glm::vec3(5, 0, 0));
  EXPECT_EQ(p.current_segment(), 0u);
  // From distance 5, 7 more is 12: 10 along the first leg and 2 up the second. Looking ahead must
  // not move the follower, or the next advance would miss distance 15.
  EXPECT_EQ(p.look_ahead(7), glm::vec3(10, 0, 2));
  const glm::vec3 at = p.advance(2);
  EXPECT_NEAR(glm::length(at - glm::vec3(10, 0, 5)), 0, 1e-5f);
  EXPECT_EQ(p.current_segment(), 1u);
  EXPECT_NEAR(glm::length(p.direction() - glm::vec3(0, 0, 1)), 0, 1e-6f);
  EXPECT_FALSE(p.finished());
  EXPECT_EQ(p.advance(10), glm::vec3(10, 0, 10));
  EXPECT_TRUE(p.finished());
  EXPECT_EQ(p.look_ahead(3), glm::vec3(10, 0, 10));
}

TEST(PathFollower, ClosedRouteWrapsAndFacesItsHeading) {
  PathFollower p({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}}, true, 1);  // 4 + 3 + 5 = 12
  EXPECT_FLOAT_EQ(p.total_length(), 12.f);
  p.advance(14.5f);  // one lap and 2.5 units
  EXPECT_NEAR(glm::length(p.position() - glm::vec3(2.5f, 0, 0)), 0, 1e-5f);
  EXPECT_FALSE(p.finished());
  // The closing leg starts at 4 + 3 = 7 and is 5 long, so 9.5 is its middle.
  p.set_distance(9.5f);  // halfway down the closing leg
  EXPECT_EQ(p.current_segment(), 2u);
  EXPECT_NEAR(glm::length(p.position() - glm::vec3(2, 0, 1.5f)), 0, 1e-5f);
  const glm::vec3 facing = p.rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::length(facing - glm::vec3(-0.8f, 0, -0.6f)), 0, 1e-5f);
}

TEST(PathFollower, DegenerateRoutes) {
  PathFollower none;
  EXPECT_EQ(none.advance(1), glm::vec3(0));
  EXPECT_TRUE(none.finished());
  PathFollower one({{1, 2, 3}}, true, 4);
  EXPECT_EQ(one.advance(1), glm::vec3(1, 2, 3));
  // A single point has no length to travel, so even a closed route counts as finished and the
  // direction falls back to +z.
  EXPECT_TRUE(one.finished());
  EXPECT_EQ(one.direction(), glm::vec3(0, 0, 1));
}

}  // namespace
}  // namespace engine
