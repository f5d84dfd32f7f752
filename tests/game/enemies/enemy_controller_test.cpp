/*
 * Drives the soldier that keeps its own health, and the health bar, through the calls and messages
 * they get in play. Bullets reach a soldier by a hand-made contact, so the tests need no physics;
 * damage and alarms go through the world's messages. Time matters only for removal after death,
 * which is why that test runs the game clock.
 */
#include "game/enemies/enemy_controller.h"
#include "game/enemies/damage.h"
#include "game/enemies/health_bar_controller.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/hud/in_game_gui.h"
#include "game/mission/game_manager.h"
#include "game/register_game_types.h"
#include "tests/game/probe.h"
#include "tests/support/world_fixture.h"

namespace {

class ClipListSoldier : public ::testing::Test {
 protected:
  sky_test::WorldFixture f{game_test::register_game_and_probes};
  engine::World& w = f.world;

  game::enemy_controller& soldier(const std::string& name, engine::vec3 at) {
    engine::GameObject& s = w.create_object(name);
    w.set_tag(s, "enemy_soldier");
    s.transform().set_position(at);
    return w.add_component<game::enemy_controller>(s);
  }
  // The damage is cut to a whole number, as the component's field is an int.
  engine::GameObject& bullet(float damage) {
    engine::GameObject& b = w.create_object("bullet");
    w.set_tag(b, "Bullet");
    w.add_component<game::Damage>(b).Damage = int(damage);
    return b;
  }
  // Calls the trigger handler directly with just the other object filled in, so hits land at once
  // and in the order written.
  void hit(game::enemy_controller& s, engine::GameObject& b) {
    engine::Contact c;
    c.other = b.ref();
    s.on_trigger_enter(c);
  }
};

// The bullet of 80 leaves the neighbour at 100 health; the one of 100 takes it to 0 from 10 units
// away, while the soldier at 20 units keeps all of its health. Both deaths are counted.
TEST_F(ClipListSoldier, StrongBulletBlastsNeighboursWithinFifteenUnits) {
  auto& target = soldier("target", {0, 0, 0});
  auto& near = soldier("near", {10, 0, 0});
  auto& far = soldier("far", {20, 0, 0});
  f.step();
  hit(target, bullet(80));
  EXPECT_EQ(near.health_value, 100);
  hit(target, bullet(100));
  EXPECT_TRUE(target.is_dead);
  EXPECT_EQ(near.health_value, 0);
  EXPECT_TRUE(near.is_dead);
  EXPECT_EQ(far.health_value, 100);
  EXPECT_EQ(game::GameManager::soldier_killed, 2);
}

// This bullet has the tag but no damage component, so the flat 50 applies: 100 becomes 50, and the
// message then finishes him.
TEST_F(ClipListSoldier, BulletWithoutBlastTakesFiftyAndDeathIsRemovedAfterFourSeconds) {
  auto& s = soldier("s", {0, 0, 0});
  engine::ObjectRef ref = s.game_object().ref();
  f.step();
  engine::GameObject& plain = w.create_object("plain");
  w.set_tag(plain, "Bullet");
  hit(s, plain);
  EXPECT_EQ(s.health_value, 50);
  w.send_message(s.game_object(), "damage_is", 50.7f);
  EXPECT_TRUE(s.is_soldier_dead);
  EXPECT_EQ(s.game_object().tag(), "dead_soldier");
  f.run_game_seconds(4.1f);
  EXPECT_FALSE(ref);
}

TEST_F(ClipListSoldier, ParatrooperStartsHighAndIgnoresTheAlarm) {
  engine::GameObject& s = w.create_object("para");
  s.transform().set_position({0, 2, 0});
  // Kept inactive until the flag is set, because the start height is applied on activation: 2
  // becomes 52.
  s.set_active(false);
  auto& c = w.add_component<game::enemy_controller>(s);
  c.is_paratrooper = true;
  s.set_active(true);
  EXPECT_FLOAT_EQ(s.transform().position().y, 52);
  EXPECT_FLOAT_EQ(c.target_point.y, 1.7f);
  f.step();
  w.send_message(s, "start_shooting");
  EXPECT_TRUE(c.is_running);
}

// Scale is health over 100, held between 0 and 1, and the offset is (scale - 1) * 1.5. Health 50
// gives 0.5 and -0.75; -50 and 150 end at the two limits.
TEST(HealthBar, ShrinksTowardItsLeftEnd) {
  sky_test::WorldFixture f{game::register_game_types};
  engine::GameObject& bar = f.world.create_object("bar");
  engine::GameObject& fg = f.world.create_object("fg", &bar.transform());
  auto& h = f.world.add_component<game::health_bar_controller>(bar);
  h.fg_object = fg.ref();
  struct Case {
    int health;
    float scale, offset;
  };
  for (const Case& c : {Case{-50, 0, -1.5f}, Case{150, 1, 0}, Case{50, 0.5f, -0.75f}}) {
    f.world.send_message(bar, "change_health", c.health);
    EXPECT_FLOAT_EQ(fg.transform().local_scale().x, c.scale) << c.health;
    EXPECT_FLOAT_EQ(fg.transform().local_position().x, c.offset) << c.health;
  }
}

}  // namespace
