/*
 * Walks template soldiers along routes and checks what alarms, hits, golden shots and death do to
 * the walk. Routes sit on the object tagged dest_wand and are picked by the spawn index a soldier
 * receives by message. The movement component walks, waits for animation states to end and finally
 * disables itself while it enables the attack component and passes on the spawn index. A tower
 * soldier's movement component, by contrast, stays on after it has started the attack. The tests
 * send messages by name, step frames and read the fields of the movement component and the
 * animator.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animation_components.h"
#include "engine/core/world.h"
#include "game/common/shared_statics.h"
#include "game/common/ui_access.h"
#include "game/enemies/enemy_movement2.h"
#include "game/enemies/enemy_movement_tower.h"
#include "game/enemies/parachute.h"
#include "game/enemies/position_distributor.h"
#include "game/mission/class_of_trans.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// Soldiers made from the game's own template, so the real animation graph answers the waits.
class RouteWalker : public ::testing::Test {
 protected:
  sky_test::WorldFixture f{game::register_game_types};
  engine::World& w = f.world;
  game::array_class_of_trans* routes = nullptr;

  void SetUp() override {
    f.install_systems();
    engine::GameObject& wand = w.create_object("dest_wand");
    w.set_tag(wand, "dest_wand");
    routes = &w.add_component<game::array_class_of_trans>(wand);
    w.add_component<game::position_distributor>(wand);
  }
  // Static, so it would otherwise carry over into the next test and freeze its soldiers.
  void TearDown() override { game::golden_effect_controller_statics::is_golden_bullet = false; }

  engine::ObjectRef point(engine::vec3 at) {
    engine::GameObject& p = w.create_object("point");
    p.transform().set_position(at);
    return p.ref();
  }
  // Appends a route, so its place in the list is the spawn index that selects it: the first call
  // makes route 0, the default of soldier().
  void route(std::vector<engine::vec3> at) {
    game::trans_list r;
    for (engine::vec3 p : at) r.trasn.push_back(point(p));
    routes->class_of_trans_array.push_back(r);
  }
  // A wave's soldiers are never given a spawn index (`spawn` empty).
  game::enemy_movement2& soldier(float speed = 20, std::optional<int> spawn = 0) {
    engine::GameObject* s = w.instantiate_template("soldier", {0, 0, 0}, engine::quat_identity);
    EXPECT_NE(s, nullptr);
    // Sent before any frame is stepped, so the index is there when the soldier first looks for its
    // route.
    if (spawn) w.send_message(*s, "my_spawn_id", *spawn);
    auto* m = s->get_component<game::enemy_movement2>();
    m->speed = speed;
    return *m;
  }
  static engine::Animator& anim(const game::route_walker& m) { return *m.animator(); }
  static engine::Component& attack(const game::route_walker& m, const char* type = "enemy_attacking_1") {
    return *m.game_object().get_component(type);
  }
  // Steps until `done` holds, at most `seconds` of game time; false when it never did.
  bool until(const std::function<bool()>& done, float seconds = 10) {
    // At 60 frames to the second the default is 600 steps. The condition is asked in each frame,
    // which the tests that count idles inside it depend on.
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (done()) return true;
      f.step();
    }
    return done();
  }
  // Reads what the movement component is waiting for, not what the animator plays. The two can
  // differ for some frames: after an alarm the wait is on at once, while the animator enters the
  // state later.
  static bool waiting(const game::route_walker& m, const std::string& state) {
    return m.waiting_end_state && m.current_state_name == state;
  }
  // Walks the soldier until it idles on its first point.
  void idle_at_first_point(game::enemy_movement2& m) {
    // The second condition makes sure that the wait has got past its start phase, so a message
    // sent next meets a soldier that is fully idling.
    ASSERT_TRUE(until([&] { return waiting(m, "idle_state") && !m.wait_for_anim_start; }));
  }
};

TEST_F(RouteWalker, WalksARouteOfThreePointsInOrderIdlingAtEach) {
  route({{3, 0, 0}, {3, 0, 3}, {0, 0, 3}});
  game::enemy_movement2& m = soldier();
  std::vector<int> idled_at;
  bool was_idling = false;
  until(
      [&] {
        const bool idling = waiting(m, "idle_state");
        // Notes an idle once, on the frame it begins. For three points the index runs 0, 1, 2 and
        // wraps to 0, 1, so five entries prove the order and the wrap.
        if (idling && !was_idling) {
          idled_at.push_back(m.switcher);
          EXPECT_LT(glm::distance(m.transform().position(), m.target_transform.get()->transform().position()),
                    0.2f);
        }
        was_idling = idling;
        return idled_at.size() >= 5;
      },
      40);
  EXPECT_EQ(idled_at, std::vector<int>({0, 1, 2, 0, 1}));
  EXPECT_TRUE(m.enabled());
}

TEST_F(RouteWalker, ARouteOfOnePointKeepsTheSoldierIdlingOnIt) {
  route({{2, 0, 0}});
  game::enemy_movement2& m = soldier();
  int idles = 0;
  bool was_idling = false;
  until(
      [&] {
        const bool idling = waiting(m, "idle_state");
        // Adds 1 on the frame an idle begins and 0 on the others. Three idles show that the
        // soldier starts over on its single point instead of getting stuck.
        idles += idling && !was_idling;
        was_idling = idling;
        return idles >= 3;
      },
      20);
  EXPECT_EQ(idles, 3);
  EXPECT_EQ(m.switcher, 0);
  EXPECT_LT(glm::distance(m.transform().position(), engine::vec3(2, 0, 0)), 0.2f);
}

TEST_F(RouteWalker, AlarmDuringTheFirstReactionWaitsForItsEndThenHandsOver) {
  // A point 80 m off and a speed of 1 keep the soldier walking for the whole test, so it can't
  // reach the point and idle in between. Other tests use the same pair.
  route({{0, 0, 80}});
  game::enemy_movement2& m = soldier(1);
  ASSERT_TRUE(until([&] { return m.is_normal_moving; }));
  w.send_message(m.game_object(), "start_action");
  // Checked without a step: the alarm changes the component inside the message call itself.
  EXPECT_FALSE(m.is_normal_moving);
  EXPECT_TRUE(waiting(m, "first_reaction_state"));
  EXPECT_TRUE(anim(m).get_bool("being_react"));
  // Waits until the animator has really entered the reaction, so that the repeated alarm arrives
  // in the middle of it.
  ASSERT_TRUE(until([&] { return anim(m).current_state_name() == "first_reaction_state"; }));
  w.send_message(m.game_object(), "start_action");  // does nothing more
  EXPECT_TRUE(m.enabled());
  EXPECT_TRUE(waiting(m, "first_reaction_state"));
  EXPECT_FALSE(attack(m).enabled());
  ASSERT_TRUE(until([&] { return !m.enabled(); }));
  EXPECT_FALSE(anim(m).get_bool("being_react"));
  EXPECT_TRUE(attack(m).enabled());
  // Route 0's index must have reached the attack component by the handover.
  EXPECT_EQ(game::get_field(&m.game_object(), "enemy_attacking_1", "my_spawn_id_is"), 0);
}

TEST_F(RouteWalker, HitWhileWalkingPlaysTheReactionAfterTheHitAndIgnoresASecondHit) {
  route({{0, 0, 80}});
  game::enemy_movement2& m = soldier(1);
  ASSERT_TRUE(until([&] { return m.is_normal_moving; }));
  w.send_message(m.game_object(), "hit_play_2");
  EXPECT_TRUE(m.is_hitted);
  EXPECT_TRUE(waiting(m, "hit_state"));
  EXPECT_TRUE(anim(m).get_bool("being_hit"));
  // The hit taken while walking leads on to the first reaction, and the handover comes after that.
  // Two waits follow each other here, unlike the hit on an idling soldier, which goes through one.
  ASSERT_TRUE(until([&] { return waiting(m, "first_reaction_state"); }));
  EXPECT_FALSE(anim(m).get_bool("being_hit"));
  EXPECT_TRUE(anim(m).get_bool("being_react"));
  EXPECT_TRUE(m.is_chukanna);
  // not walking and not idling (mover speed 0.2): ignored, and the alarm is blocked by the hit
  w.send_message(m.game_object(), "hit_play_2");
  w.send_message(m.game_object(), "start_action");
  EXPECT_TRUE(waiting(m, "first_reaction_state"));
  EXPECT_FALSE(anim(m).get_bool("being_hit"));
  ASSERT_TRUE(until([&] { return !m.enabled(); }));
  EXPECT_TRUE(attack(m).enabled());
}

TEST_F(RouteWalker, HitWhileIdlingPlaysTheSecondHitThenHandsOver) {
  route({{1, 0, 0}});
  game::enemy_movement2& m = soldier();
  idle_at_first_point(m);
  w.send_message(m.game_object(), "hit_play_2");
  // Idling picks hit_state_2 in place of hit_state. Its end leads straight to the attack, with the
  // mover speed at 0.2.
  EXPECT_TRUE(waiting(m, "hit_state_2"));
  ASSERT_TRUE(until([&] { return !m.enabled(); }));
  EXPECT_FALSE(anim(m).get_bool("being_hit"));
  EXPECT_FLOAT_EQ(anim(m).get_float("mover_speed"), 0.2f);
  EXPECT_TRUE(attack(m).enabled());
}

TEST_F(RouteWalker, AlarmWhileIdlingHandsOverInTheSameFrameRunning) {
  route({{1, 0, 0}});
  game::enemy_movement2& m = soldier();
  idle_at_first_point(m);
  w.send_message(m.game_object(), "start_shooting");  // the health component's alarm
  // No frame is stepped after the message, so the handover must be complete when the call returns;
  // an idling soldier has no reaction to wait for.
  EXPECT_FALSE(m.enabled());
  EXPECT_TRUE(attack(m).enabled());
  EXPECT_TRUE(anim(m).get_bool("running"));
  EXPECT_FALSE(anim(m).get_bool("being_hit"));
  EXPECT_FLOAT_EQ(anim(m).get_float("mover_speed"), 0.2f);
}

TEST_F(RouteWalker, AfterAGoldenShotAnIdlingSoldierWalksBackAndIdlesWithinFiveFrames) {
  route({{1, 0, 0}});
  game::enemy_movement2& m = soldier();
  idle_at_first_point(m);
  game::golden_effect_controller_statics::is_golden_bullet = true;
  w.send_message(m.game_object(), "golden_shot_stop_navmesh_agent");
  EXPECT_TRUE(m.golden_bullet_start);
  const engine::vec3 at = m.transform().position();
  // Half a second of frames in which neither the position nor the golden_bullet_start mark may
  // change.
  f.step(30);  // frozen: nothing moves, no wait ends
  EXPECT_EQ(m.transform().position(), at);
  EXPECT_TRUE(m.golden_bullet_start);
  game::golden_effect_controller_statics::is_golden_bullet = false;
  f.step();
  EXPECT_FALSE(m.golden_bullet_start);
  EXPECT_TRUE(m.is_normal_moving);
  // With the single frame before it this makes five. The soldier already stands on its point, so
  // the renewed walk ends almost at once and turns back into an idle.
  f.step(4);
  EXPECT_FALSE(m.is_normal_moving);
  EXPECT_TRUE(waiting(m, "idle_state"));
}

TEST_F(RouteWalker, FrozenWhileAGoldenShotFlies) {
  route({{0, 0, 80}});
  game::enemy_movement2& m = soldier(1);
  ASSERT_TRUE(until([&] { return m.is_normal_moving; }));
  // Here just the flag is set and no message sent: the flag alone must hold a walking soldier
  // still.
  game::golden_effect_controller_statics::is_golden_bullet = true;
  const engine::vec3 at = m.transform().position();
  f.step(20);
  EXPECT_EQ(m.transform().position(), at);
}

TEST_F(RouteWalker, WithoutARouteTheSoldierStandsAndSaysWhy) {
  // No route was added, yet the soldier gets index 0, so the lookup fails and has to be logged
  // with that index.
  game::enemy_movement2& m = soldier();
  f.run_game_seconds(0.5f);
  EXPECT_FALSE(m.is_normal_moving);
  EXPECT_TRUE(f.logged("route walker: no route for spawn index 0"));
}

TEST_F(RouteWalker, ASoldierNeverGivenASpawnIndexStandsQuietly) {
  // A wave's soldiers have no route by design: one line each would bury the log.
  route({{0, 0, 80}});
  // Without a value no index is sent. The route above does exist, so standing still is due to the
  // soldier's own unset index, which would appear as -1 in the log.
  game::enemy_movement2& m = soldier(20, std::nullopt);
  f.run_game_seconds(0.5f);
  EXPECT_FALSE(m.is_normal_moving);
  EXPECT_FALSE(f.logged("route walker: no route for spawn index -1"));
}

TEST_F(RouteWalker, AParatrooperIgnoresTheAlarmAndAttacksWhenItLands) {
  engine::GameObject* s = w.instantiate_template("paratrooper", {0, 6, 0}, engine::quat_identity);
  ASSERT_NE(s, nullptr);
  auto& chute = *s->get_component<game::Parachute>();
  chute.spawn_pos = point({0, 0, 0});
  // At 10 m/s the drop from 6 m lasts about 0.6 s, or 36 frames. The 11 frames stepped below cover
  // less than 2 m, so the soldier is still well above 0.5 when the alarm is judged.
  chute.speed = 10;
  auto& m = *s->get_component<game::enemy_movement_tower>();
  engine::Component& tower_attack = attack(m, "enemy_attacking_tower");
  f.step();
  w.send_message(*s, "start_shooting");
  // Sent in mid-air: the index has to be kept through the fall and reach the attack component on
  // landing.
  w.send_message(*s, "my_spawn_id", 4);
  f.step(10);
  EXPECT_GT(s->transform().position().y, 0.5f);
  EXPECT_FALSE(tower_attack.enabled());
  EXPECT_TRUE(chute.parachute->active_self());
  ASSERT_TRUE(until([&] { return tower_attack.enabled(); }, 2));
  EXPECT_LT(s->transform().position().y, 1e-3f);
  EXPECT_FALSE(chute.parachute->active_self());
  EXPECT_EQ(game::get_field(s, "enemy_attacking_tower", "my_spawn_id_is"), 4);
  EXPECT_TRUE(m.enabled());  // the tower soldier's movement stays on
}

TEST_F(RouteWalker, ATowerGuardStartsItsAttackAtOnceOffItsCabin) {
  engine::GameObject& cabin = w.create_object("cabin");
  cabin.transform().set_position({5, 6, 0});
  engine::GameObject* s = w.instantiate_template("tower_soldier", {5, 6, 0}, engine::quat_identity);
  ASSERT_NE(s, nullptr);
  // The true keeps the world position while attaching. After one frame the soldier must be off the
  // cabin and still at the same place in the world.
  s->transform().set_parent(&cabin.transform(), true);
  f.step();
  EXPECT_EQ(s->transform().parent(), nullptr);
  EXPECT_EQ(s->transform().position(), engine::vec3(5, 6, 0));
  EXPECT_TRUE(s->get_component("enemy_attacking_tower")->enabled());
}

}  // namespace

namespace {

TEST_F(RouteWalker, ADeadSoldierFallsAsARagdollInsteadOfPlayingOn) {
  route({{0, 0, 80}});
  game::enemy_movement2& m = soldier(1);
  engine::GameObject& s = m.game_object();
  ASSERT_TRUE(until([&] { return m.is_normal_moving; }));
  engine::GameObject* head = nullptr;
  // Looks through the direct children for the head, whose height tells a fallen body from one that
  // goes on playing its animation.
  for (engine::GameObject* c : s.transform().children())
    if (c->name() == "head") head = c;
  ASSERT_NE(head, nullptr);
  // Measured while it still walks, before the damage. Two seconds later the head must be at least
  // 0.8 m lower, more than a step or a sway of the walk would explain.
  const float standing = head->transform().position().y;
  w.send_message(s, "damage_is", 1000);
  f.run_game_seconds(2);
  EXPECT_LT(head->transform().position().y, standing - 0.8f);
}

}  // namespace
