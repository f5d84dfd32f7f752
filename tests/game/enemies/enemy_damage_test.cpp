/*
 * Checks a soldier's health, death and far marker by sending it damage messages and reading its
 * fields and the operations heard by probes. The probes stand on the HUD, player and tutorial
 * objects, which are found by tag, and each record reads as object name, colon, operation. Health
 * depends on the level, so the level has to be set before the soldier's first frame.
 */
#include "game/enemies/enemy_damage.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/enemies/enemy_movement2.h"
#include "game/mission/game_manager.h"
#include "game/register_game_types.h"
#include "tests/game/probe.h"
#include "tests/support/world_fixture.h"

namespace {

using game_test::Probe;

class EnemyDamage : public ::testing::Test {
 protected:
  sky_test::WorldFixture f{game_test::register_game_and_probes};
  engine::World& w = f.world;
  // Built as members, after the world they use, so both tagged objects exist before a test makes
  // its first soldier.
  engine::GameObject& hud = tagged("hud", "ingamegui");
  engine::GameObject& player = tagged("player", "Player");

  engine::GameObject& tagged(const std::string& name, const std::string& tag) {
    engine::GameObject& o = w.create_object(name);
    w.set_tag(o, tag);
    w.add_component<Probe>(o);
    return o;
  }
  // Sets the level for the whole game, so a second call with another level changes it for later
  // soldiers.
  game::enemy_damage& soldier(int level, engine::vec3 at = {0, 0, 0}) {
    game::GameManager::level_no = level;
    engine::GameObject& s = w.create_object("soldier");
    w.set_tag(s, "enemy_soldier");
    s.transform().set_position(at);
    auto& d = w.add_component<game::enemy_damage>(s);
    f.step();  // start: health from the level
    return d;
  }
};

// Level 1 gives 20 health and level 10 gives 200. Damage 19.9 counts as 19, which leaves 1 and a
// living soldier; rounding up would have killed him.
TEST_F(EnemyDamage, HealthFollowsLevelAndDamageTruncates) {
  game::enemy_damage& d = soldier(1);
  EXPECT_EQ(d.health_value, 20);
  w.send_message(d.game_object(), "damage_is", 19.9f);
  EXPECT_EQ(d.health_value, 1);
  EXPECT_FALSE(d.is_dead);
  EXPECT_EQ(soldier(10).health_value, 200);
}

// The second message must not count a second kill. The two waits bracket the removal, at 4.9 and
// 5.1 seconds.
TEST_F(EnemyDamage, DiesOnceRetagsCountsAndIsRemovedFiveSecondsLater) {
  game::enemy_damage& d = soldier(1);
  engine::ObjectRef ref = d.game_object().ref();
  w.send_message(d.game_object(), "damage_is", 20);
  w.send_message(d.game_object(), "damage_is", 20);  // same frame: already dead
  EXPECT_TRUE(d.is_dead);
  EXPECT_EQ(game::GameManager::soldier_killed, 1);
  EXPECT_EQ(d.game_object().tag(), "dead_soldier");
  EXPECT_EQ(w.find_with_tag("enemy_soldier"), nullptr);
  EXPECT_TRUE(game_test::Heard::was("hud:update_soldier_killed"));
  f.run_game_seconds(4.9f);
  EXPECT_TRUE(ref);
  f.run_game_seconds(0.2f);
  EXPECT_FALSE(ref);
}

TEST_F(EnemyDamage, TutorialNoticeGoesWithTheFirstHitOnly) {
  engine::GameObject& tut = tagged("tut", "tutorial");
  (void)tut;
  f.prefs.set_int("tut", 1);
  game::enemy_damage& d = soldier(3);
  w.send_message(d.game_object(), "damage_is", 5);
  w.send_message(d.game_object(), "damage_is", 5);
  EXPECT_EQ(game_test::Heard::count("tut:enemy_dead_with_assult"), 1);
}

// The flag is cleared by hand between the hits, so the second check can tell a new reaction from
// the old one.
TEST_F(EnemyDamage, HitReactionReachesOnlyAnEnabledMovement) {
  game::enemy_damage& d = soldier(5);
  auto& move = w.add_component<game::enemy_movement2>(d.game_object());
  w.send_message(d.game_object(), "damage_is", 1);
  EXPECT_TRUE(move.is_hitted);
  move.is_hitted = false;
  move.set_enabled(false);
  w.send_message(d.game_object(), "damage_is", 1);
  EXPECT_FALSE(move.is_hitted);
}

// Built without the helper, because the marker must be set before the step that runs the first
// check.
TEST_F(EnemyDamage, FarMarkerShowsForDistantLivingSoldiersOnly) {
  player.transform().set_position({0, 0, 40});
  game::GameManager::level_no = 1;
  engine::GameObject& s = w.create_object("soldier");
  engine::GameObject& marker = w.create_object("marker", &s.transform());
  auto& d = w.add_component<game::enemy_damage>(s);
  d.hud = marker.ref();
  f.step();
  EXPECT_TRUE(marker.active_self());  // first check on the first frame
  w.send_message(s, "damage_is", 100);
  // The marker is checked at intervals, so the death shows after some frames and not at once.
  f.step(61);
  EXPECT_FALSE(marker.active_self());
}

}  // namespace
