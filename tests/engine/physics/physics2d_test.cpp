/*
 * Checks the 2D overlap world directly, without components: events for a box sliding through a
 * trigger, which pairs report at all, and the signed distance between edges. Boxes are moved by
 * setting their centres, and events are gathered after each step.
 */
#include "engine/physics/physics2d.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Physics2D, SlidingBoxEntersAndExitsOnce) {
  Physics2D p;
  Box2DDesc middle;
  middle.size = {1, 1};
  middle.is_trigger = true;
  middle.user = 1;
  const Box2DId mid = p.add_box(middle);
  Box2DDesc item;
  item.center = {-3, 0};
  item.size = {1, 1};
  item.has_body = true;
  item.user = 2;
  const Box2DId moving = p.add_box(item);
  std::vector<ContactEvent2D> seen;
  for (int i = 0; i <= 60; ++i) {
    // The vertical offset of 0.2 is within the combined half heights of 1, so x alone decides when
    // the boxes overlap.
    p.set_center(moving, {-3 + 0.1f * i, 0.2f});
    p.step();
    seen.insert(seen.end(), p.events().begin(), p.events().end());
  }
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front().phase, ContactPhase::enter);
  EXPECT_EQ(seen.back().phase, ContactPhase::exit);
  for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i].phase, ContactPhase::stay);
  for (const auto& e : seen) {
    EXPECT_EQ(e.kind, ContactKind::trigger);
    EXPECT_EQ(e.a, mid);
    EXPECT_EQ(e.b, moving);
    EXPECT_EQ(e.user_a, 1u);
    EXPECT_EQ(e.user_b, 2u);
  }
  // Overlapping while the centre moves from -1 to 1 exclusive: 19 steps.
  EXPECT_EQ(seen.size(), 20u);
}

TEST(Physics2D, PairsNeedABodyAndDropSilentlyWhenRemoved) {
  Physics2D p;
  const Box2DId a = p.add_box({});
  const Box2DId b = p.add_box({});
  p.step();
  EXPECT_TRUE(p.events().empty());
  // The two boxes already coincide; gaining a body is what makes the pair report, starting with an
  // enter.
  p.set_has_body(b, true);
  p.step();
  ASSERT_EQ(p.events().size(), 1u);
  EXPECT_EQ(p.events()[0].kind, ContactKind::collision);
  EXPECT_EQ(p.events()[0].phase, ContactPhase::enter);
  p.remove_box(b);
  p.step();
  EXPECT_TRUE(p.events().empty());
  EXPECT_FALSE(p.contains(b));
  EXPECT_TRUE(p.contains(a));
  EXPECT_FALSE(p.distance(a, b));
}

TEST(Physics2D, DistanceBetweenEdges) {
  Physics2D p;
  const Box2DId a = p.add_box({{0, 0}, {2, 2}});
  const Box2DId b = p.add_box({{0, 0}, {1, 1}});
  struct Case {
    glm::vec2 center;
    float distance;
  };
  // The half sizes add up to 1.5. At (4.5, 5.5) the gaps are 3 and 4, so the distance is 5. At
  // (1.2, 0.5) both axes overlap, by 0.3 and 1, and the smaller overlap counts, as a negative
  // number.
  const Case cases[] = {
      {{3, 0}, 1.5f}, {{1.5f, 0}, 0.0f}, {{4.5f, 5.5f}, 5.0f}, {{1.2f, 0.5f}, -0.3f}, {{0, 0}, -1.5f}};
  for (const Case& c : cases) {
    p.set_center(b, c.center);
    EXPECT_NEAR(*p.distance(a, b), c.distance, 1e-5f) << c.center.x << "," << c.center.y;
  }
}

}  // namespace
}  // namespace engine
