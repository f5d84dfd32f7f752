/*
 * Moves a kinematic box across a fixed trigger box through the component layer and compares the
 * contact phases that both objects log. It then removes the moving collider during an overlap and
 * checks that the other side hears nothing more.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_scene.h"

namespace physics_test {
namespace {

// A level button sliding past the fixed centre box of a scrolling list.
TEST_F(PhysicsScene, ABoxSlidingPastTheCentreBoxEntersAndExitsOnce) {
  engine::GameObject& centre = world.create_object("mid_coll");
  auto& mid = world.add_component<engine::BoxCollider2D>(centre);
  mid.size = {20, 100};
  mid.is_trigger = true;
  auto& centre_log = world.add_component<ContactLog>(centre);

  engine::GameObject& button = world.create_object("level_5");
  button.transform().set_position({-300, 0, 0});
  auto& box = world.add_component<engine::BoxCollider2D>(button);
  box.size = {80, 80};
  world.add_component<engine::Rigidbody2D>(button).body_type = "kinematic";
  auto& button_log = world.add_component<ContactLog>(button);

  ASSERT_TRUE(box.distance(mid));
  // Centres 300 apart less half widths of 10 and 40 leave 250.
  EXPECT_NEAR(*box.distance(mid), 250.0f, 1e-3f);
  float closest = 1e9f;
  for (int i = 0; i <= 60; ++i) {
    button.transform().set_position({-300 + 10.0f * i, 0, 0});
    closest = std::min(closest, *box.distance(mid));
    f.step(2);
  }
  EXPECT_LT(closest, 0.2f);
  const std::vector<std::string> seen{"trigger_enter level_5", "trigger_stay level_5",
                                      "trigger_exit level_5"};
  // The boxes overlap while |x| < 50, which spans several positions, yet phases() is expected to
  // show a single stay.
  EXPECT_EQ(centre_log.phases(), seen);
  EXPECT_EQ(button_log.phases(), (std::vector<std::string>{"trigger_enter mid_coll", "trigger_stay mid_coll",
                                                           "trigger_exit mid_coll"}));

  // A box removed while overlapping leaves without a word.
  button.transform().set_position({0, 0, 0});
  f.step(3);
  world.destroy(box);
  f.step();
  EXPECT_FALSE(button.get_component<engine::BoxCollider2D>());
  // Counted after the step that completes the removal, so a late exit would raise it.
  const size_t heard = centre_log.lines.size();
  f.step(5);
  EXPECT_EQ(centre_log.lines.size(), heard);
}

}  // namespace
}  // namespace physics_test
