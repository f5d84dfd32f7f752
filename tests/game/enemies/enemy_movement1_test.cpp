/*
 * Runs a soldier built from the soldier_cover template through simulated frames and checks how it
 * wanders, takes cover, fires, freezes and dies. Each test stands its boxes, bakes the mesh,
 * places the points and then creates the soldier, so that the soldier finds ground and points from
 * its first frame. Wander points go into the position_distributor and firing points into
 * dest_positions; an alarm message makes the soldier draw from the latter. From there the tests
 * step the world until a field of the soldier changes, and compare positions, locks, animator
 * flags and log lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_components.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/physics_components.h"
#include "game/common/shared_statics.h"
#include "game/enemies/dest_positions.h"
#include "game/enemies/enemy_damage.h"
#include "game/enemies/enemy_movement1.h"
#include "game/enemies/position_distributor.h"
#include "game/enemies/target_properties.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// Baked meshes go to a cache folder of this run's own.
std::filesystem::path cover_nav_cache() {
  // The process id keeps runs that happen at the same time apart, and the removal clears what an
  // earlier process with the same id may have left.
  auto dir = std::filesystem::temp_directory_path() / ("sky_cover_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  setenv("XDG_CACHE_HOME", dir.c_str(), 1);
  return dir;
}

// The game's own cover-seeking soldier template, its real animation graph and a navigation mesh baked
// from a 40 m floor and whatever boxes a test stands on it.
class CoverSoldier : public ::testing::Test {
 protected:
  // Stands ahead of the world on purpose: members are initialised in the order they are declared,
  // so the cache variable is set before the world exists.
  std::filesystem::path cache = cover_nav_cache();
  sky_test::WorldFixture f{game::register_game_types};
  engine::World& w = f.world;
  engine::GameObject* env = nullptr;
  game::position_distributor* wander = nullptr;
  game::dest_positions* firing = nullptr;
  engine::GameObject* player = nullptr;

  void SetUp() override {
    f.install_systems();
    env = &w.create_object("env");
    // Kept inactive while boxes are added; bake() switches it on once the geometry and the surface
    // settings are complete.
    env->set_active(false);
    // Centred at y -0.5 with a height of 1, the floor has its top at y 0, where the tests put
    // their points. It spans -20 to 20 in x and z.
    box({0, -0.5f, 0}, {40, 1, 40});
    engine::GameObject& wand = w.create_object("dest_wand");
    w.set_tag(wand, "dest_wand");
    wander = &w.add_component<game::position_distributor>(wand);
    engine::GameObject& pos = w.create_object("dest_pos");
    w.set_tag(pos, "dest_pos");
    firing = &w.add_component<game::dest_positions>(pos);
    player = &w.create_object("player");
    w.set_tag(*player, "Player");
    // High up and 20 m beyond the floor's edge. The facing check in the first test relies on this
    // x 0 and z -40.
    player->transform().set_position({0, 16, -40});
  }
  void TearDown() override {
    // The flag is static and outlives the world, so a test that ended with it set would freeze the
    // soldiers of the next one.
    game::golden_effect_controller_statics::is_golden_bullet = false;
    std::filesystem::remove_all(cache);
  }

  // Hangs the collider under env, the object that carries the navigation surface. Call it before
  // bake().
  void box(engine::vec3 centre, engine::vec3 size) {
    engine::GameObject& b = w.create_object("box", &env->transform());
    b.transform().set_position(centre);
    w.add_component<engine::BoxCollider>(b).size = size;
  }
  void bake() {
    auto& s = w.add_component<engine::NavMeshSurface>(*env);
    // The boxes have colliders and no meshes, so the surface has to be built from colliders.
    s.use_meshes = false;
    s.agent_radius = 0.5f;
    s.cell_size = 0.25f;
    env->set_active(true);
  }
  engine::ObjectRef point(engine::vec3 at) {
    engine::GameObject& p = w.create_object("point");
    p.transform().set_position(at);
    return p.ref();
  }
  // Grows both lists together, so that one index names the same point in dest_pos and in
  // pos_free_lock_fired. The resize leaves existing flags as they are: a point already drawn stays
  // taken when another is added after the alarm.
  engine::ObjectRef firing_point(engine::vec3 at, bool blocker, bool pillar,
                                 engine::ObjectRef step_out = {}) {
    engine::ObjectRef p = point(at);
    auto& props = w.add_component<game::target_properties>(*p.get());
    props.is_blocker = blocker;
    props.is_pillar = pillar;
    props.pillar_new_destination = step_out;
    firing->dest_pos.push_back(p);
    firing->pos_free_lock_fired.resize(firing->dest_pos.size(), false);  // added after a draw: stays free
    return p;
  }
  game::enemy_movement1& soldier(engine::vec3 at) {
    engine::GameObject* s = w.instantiate_template("soldier_cover", at, engine::quat_identity);
    EXPECT_NE(s, nullptr);
    return *s->get_component<game::enemy_movement1>();
  }
  static engine::Animator& anim(const game::enemy_movement1& m) { return *m.anim.get(); }
  static engine::NavMeshAgent& agent(const game::enemy_movement1& m) { return *m.navmesh.get(); }
  static engine::vec3 at(const game::enemy_movement1& m) { return m.transform().position(); }
  // Distance on the ground plane, so a difference in height between the soldier and a point
  // doesn't count.
  static float flat(engine::vec3 a, engine::vec3 b) {
    return glm::distance(engine::vec2(a.x, a.z), engine::vec2(b.x, b.z));
  }
  // A soldier on open ground, one frame in, with two wander points and two blockers ahead of it.
  game::enemy_movement1& open_field_soldier() {
    // The mesh and all points are in place before the soldier is created. Its blockers lie at z 10
    // and it starts at z -8, so a run to cover shows as a positive z velocity.
    bake();
    wander->wandering_pos = {point({-2, 0, -8}), point({2, 0, -8})};
    firing_point({0, 0, 10}, true, false);
    firing_point({10, 0, 10}, true, false);
    game::enemy_movement1& m = soldier({0, 0, -8});
    f.step();
    return m;
  }
  void alarm(const game::enemy_movement1& m) { w.send_message(m.game_object(), "start_shooting"); }
  // Steps until `done` holds, at most `seconds` of game time; false when it never did.
  bool until(const std::function<bool()>& done, float seconds = 20) {
    // Counts 60 frames to the second, so the default 20 s are at most 1200 steps. The condition is
    // asked before each step and once after the last; tests that record things inside it therefore
    // see each frame.
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (done()) return true;
      f.step();
    }
    return done();
  }
  // Counts the captured lines that contain the text anywhere, so a prefix or suffix in the log
  // doesn't matter.
  int logged_count(const std::string& line) const {
    const auto& lines = f.capture.lines();
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(line) != std::string::npos; }));
  }
};

TEST_F(CoverSoldier, ReachesItsBlockerOverTheNavigationMeshAroundAnObstacleAndFiresFifteenPasses) {
  // A 10 m wall stands between the soldier and its blocker; the straight line runs through it.
  box({0, 1, 0}, {10, 2, 1});
  bake();
  wander->wandering_pos = {point({-2, 0, -8}), point({2, 0, -8})};
  // The sole firing point at the time of the alarm, which makes the random draw certain. The
  // second one is added after the draw and is then the one left to run to.
  const engine::ObjectRef blocker = firing_point({0, 0, 8}, true, false);
  game::enemy_movement1& m = soldier({0, 0, -8});
  f.step();
  ASSERT_TRUE(agent(m).is_on_nav_mesh());
  alarm(m);
  ASSERT_TRUE(m.target_transform_for_firing == blocker);
  const engine::ObjectRef other =
      firing_point({-3, 0, 8}, true, false);  // the next one, also behind the wall
  float widest = 0;
  ASSERT_TRUE(until([&] {
    const engine::vec3 p = at(m);
    // The wall is 10 by 1 m around the origin, so its half sizes of 5 and 0.5 bound the forbidden
    // area. Checked in each frame of the walk, not just at its end.
    EXPECT_FALSE(std::abs(p.x) < 5.f && std::abs(p.z) < 0.5f) << "inside the wall at " << p.x << ", " << p.z;
    widest = std::max(widest, std::abs(p.x));
    return m.crouching;
  }));
  EXPECT_GT(widest, 5.f);  // it went round the wall's end
  EXPECT_LE(flat(at(m), {0, 0, 8}), game::enemy_movement1::kArrival);
  EXPECT_TRUE(anim(m).current_state_has_tag("firing_stand_tag"));
  EXPECT_FALSE(anim(m).get_bool("scared_run"));

  // After the first pass it faces the player, and after the fifteenth it runs on at 4 to the other point.
  ASSERT_TRUE(until([&] { return m.fifteen_times == 1; }));
  const engine::vec3 ahead = m.transform().forward();
  // Both directions are cut to the ground plane and to length 1, so 0.05 between them allows an
  // angle of about 3 degrees. The target is the player's x 0 and z -40.
  EXPECT_LT(glm::distance(glm::normalize(engine::vec2(ahead.x, ahead.z)),
                          glm::normalize(engine::vec2(0 - at(m).x, -40 - at(m).z))),
            0.05f);
  ASSERT_TRUE(until([&] { return m.target_transform_for_firing == other; }, 40));
  EXPECT_EQ(logged_count("print for fire, for blocker"), 15);
  EXPECT_EQ(agent(m).speed, game::enemy_movement1::kRunSpeed);
  EXPECT_TRUE(anim(m).get_bool("after_fire_simple_run"));
  // The soldier is still crouching from the first blocker here. Without waiting for that to end,
  // the next wait would succeed at once, before it had run anywhere.
  ASSERT_TRUE(until([&] { return !m.crouching; }, 1));
  ASSERT_TRUE(until([&] { return m.crouching; }, 20));
  EXPECT_LE(flat(at(m), {-3, 0, 8}), game::enemy_movement1::kArrival);
  EXPECT_EQ(m.fifteen_times, 0);
}

TEST_F(CoverSoldier, StaysWhereTheGoldenShotStoppedItAfterThePause) {
  game::enemy_movement1& m = open_field_soldier();
  alarm(m);
  // Waits until it is really running, so that the later standstill is the work of the golden shot.
  ASSERT_TRUE(until([&] { return agent(m).velocity().z > 1.f; }));
  // The gun sets the flag and stops every soldier's agent by name.
  game::golden_effect_controller_statics::is_golden_bullet = true;
  w.send_message(m.game_object(), "golden_shot_stop_navmesh_agent");
  f.run_game_seconds(0.5f);  // it brakes to a halt
  const engine::vec3 held = at(m);
  f.run_game_seconds(2);
  EXPECT_LT(glm::distance(at(m), held), 0.01f);
  // Lifting the flag doesn't set the stopped agent going again: the same spot is expected two
  // seconds later, and no crouch, since it never reached its cover.
  game::golden_effect_controller_statics::is_golden_bullet = false;
  f.run_game_seconds(2);
  EXPECT_LT(glm::distance(at(m), held), 0.01f);
  EXPECT_FALSE(m.crouching);
}

TEST_F(CoverSoldier, AlternatesTheTwoLookAroundsAtSuccessiveWanderPoints) {
  bake();
  wander->wandering_pos = {point({-3, 0, 0}), point({3, 0, 0})};
  firing_point({0, 0, 10}, true, false);
  game::enemy_movement1& m = soldier({0, 0, -3});
  std::vector<std::string> looks;
  bool was_looking = false;
  until(
      [&] {
        // Records the start of a look-around once, on the frame where seeing_around turns true,
        // and not again while it lasts. A timeout needs no check of its own: the list would be too
        // short for the comparison below.
        if (m.seeing_around && !was_looking) {
          looks.push_back(anim(m).current_state_name());
          EXPECT_LE(glm::distance(at(m), m.target_point_wand), game::enemy_movement1::kArrival);
        }
        was_looking = m.seeing_around;
        return looks.size() >= 3;
      },
      40);
  EXPECT_EQ(looks, std::vector<std::string>({"look_here_there", "idle_look", "look_here_there"}));
}

TEST_F(CoverSoldier, StrollsThroughTheOriginBeforeAnyFiringPointIsGiven) {
  // No firing point is held yet, so the origin (where an unset point would lie) is no arrival.
  bake();
  // From x -4 the way to either point passes within about 0.2 m of the origin. A soldier that took
  // the origin for an arrival would look around near x 0 and fail the check for x above 3.
  wander->wandering_pos = {point({4, 0, 0.3f}), point({4, 0, -0.3f})};
  firing_point({0, 0, 10}, true, false);
  game::enemy_movement1& m = soldier({-4, 0, 0});
  ASSERT_TRUE(until([&] { return m.seeing_around; }));
  EXPECT_GT(at(m).x, 3.f);
}

TEST_F(CoverSoldier, AnAlarmRedirectsTheWalkTenthOfASecondLaterAndASecondAlarmDrawsNoPoint) {
  bake();
  wander->wandering_pos = {point({-6, 0, 0}), point({6, 0, 0})};
  firing_point({0, 0, 10}, true, false);
  firing_point({-10, 0, 10}, true, false);
  firing_point({10, 0, 10}, true, false);
  game::enemy_movement1& m = soldier({0, 0, -3});
  f.run_game_seconds(0.3f);
  const engine::vec3 wander_to = m.target_point_wand;
  ASSERT_LT(glm::distance(*agent(m).destination(), wander_to), 0.5f);
  alarm(m);
  EXPECT_TRUE(anim(m).get_bool("scared_run"));
  // The index and a copy of the locks are kept to show later that the second alarm neither drew
  // nor released a point.
  const int held = m.recieve_pos_firing;
  ASSERT_GE(held, 0);
  const std::vector<bool> locks = firing->pos_free_lock_fired;
  // At 0.05 s after the alarm the old destination still holds; the further 0.1 s below brings it
  // to 0.15 s, past the tenth of a second at which the walk is redirected.
  f.run_game_seconds(0.05f);
  EXPECT_LT(glm::distance(*agent(m).destination(), wander_to), 0.5f);  // not yet
  // A wander point offered now is refused.
  const int free_wander = m.recieve_pos_wand == 0 ? 1 : 0;
  // Calls the method through which a wander point is delivered, with the index of the one it
  // doesn't hold, as if a late answer came in during the alarm.
  m.set_next_firing_pos(wander->wandering_pos[std::size_t(free_wander)], free_wander);
  EXPECT_NE(m.recieve_pos_wand, free_wander);
  EXPECT_FALSE(m.target_transform == wander->wandering_pos[std::size_t(free_wander)]);
  f.run_game_seconds(0.1f);
  const engine::vec3 fire_at = firing->dest_pos[std::size_t(held)].get()->transform().position();
  EXPECT_LT(flat(*agent(m).destination(), fire_at), 0.5f);
  EXPECT_EQ(m.target_point_firing, fire_at);

  // Cleared by hand so that the second alarm can be seen setting it again, although it draws no
  // point.
  m.firsttime_look_towards_player_bool = false;
  alarm(m);
  EXPECT_EQ(m.recieve_pos_firing, held);
  EXPECT_EQ(firing->pos_free_lock_fired, locks);
  EXPECT_TRUE(m.firsttime_look_towards_player_bool);
  EXPECT_TRUE(anim(m).get_bool("scared_run"));
}

TEST_F(CoverSoldier, StepsOutFromAPillarFiresThereAndLeavesAfterFifteenFramesOutsideTheStand) {
  // The pillar hides the soldier from the player; the step-out spot lies 4 m to its side, farther than
  // the 2 m in which it counts as stepped out, so it has to walk there.
  box({0, 1.5f, 7}, {1.5f, 3, 1.5f});
  bake();
  wander->wandering_pos = {point({-2, 0, -8}), point({2, 0, -8})};
  const engine::ObjectRef step_out = point({4, 0, 9});
  // Neither a blocker nor free of cover: the pillar flag and the step-out point send the soldier
  // here first and to the side spot afterwards.
  firing_point({0, 0, 9}, false, true, step_out);
  game::enemy_movement1& m = soldier({0, 0, -8});
  f.step();
  alarm(m);
  // Added after the alarm, so the first draw had to give the pillar and the next one has to give
  // this point.
  const engine::ObjectRef other = firing_point({-12, 0, 12}, true, false);
  ASSERT_TRUE(until([&] { return m.pillar_bool; }));
  EXPECT_LE(flat(at(m), {0, 0, 9}), game::enemy_movement1::kArrival);
  EXPECT_TRUE(anim(m).current_state_has_tag("idle_for_pillar"));
  ASSERT_TRUE(until([&] { return m.pillar_check; }));
  EXPECT_LE(flat(at(m), {4, 0, 9}), game::enemy_movement1::kPillarArrival);
  EXPECT_GT(flat(at(m), {0, 0, 9}), game::enemy_movement1::kArrival);  // it really stepped out
  // No pass may have been logged by the time it has stepped out; the 15 counted further down all
  // come after this moment.
  EXPECT_EQ(logged_count("print for fire, for pillar"), 0);
  ASSERT_TRUE(until([&] { return m.target_transform_for_firing == other; }));
  EXPECT_EQ(logged_count("print for fire, for pillar"), 15);
  EXPECT_FALSE(m.pillar_bool);
  EXPECT_TRUE(m.one_time);
  EXPECT_TRUE(m.pillar_check);  // never cleared
  EXPECT_EQ(agent(m).speed, game::enemy_movement1::kRunSpeed);
}

TEST_F(CoverSoldier, DyingOnTheWayRemovesTheAgentAndStopsTheComponent) {
  game::enemy_movement1& m = open_field_soldier();
  alarm(m);
  // Needs a path as well as speed, because death treats the agent differently when there is none,
  // as the next test shows.
  ASSERT_TRUE(until([&] { return agent(m).has_path() && agent(m).velocity().z > 1.f; }));
  engine::GameObject& body = m.game_object();
  w.send_message(body, "damage_is", 1000);
  f.step(2);
  EXPECT_TRUE(m.is_soldier_dead);
  EXPECT_FALSE(m.enabled());
  EXPECT_EQ(body.get_component<engine::NavMeshAgent>(), nullptr);
}

TEST_F(CoverSoldier, DyingWithoutAPathKeepsTheAgentButDoesNothingMore) {
  game::enemy_movement1& m = open_field_soldier();
  // Takes the path away before the killing damage; this is the one thing that makes the agent
  // survive here.
  agent(m).reset_path();
  ASSERT_FALSE(agent(m).has_path());
  w.send_message(m.game_object(), "damage_is", 1000);
  f.step();
  EXPECT_TRUE(m.is_soldier_dead);
  EXPECT_NE(m.game_object().get_component<engine::NavMeshAgent>(), nullptr);
  const engine::vec3 held = at(m);
  // A whole second of frames without a change in this number shows that the soldier's update no
  // longer gets as far as its checks.
  const int counter = m.counter;
  f.run_game_seconds(1);
  EXPECT_EQ(m.counter, counter);  // no check runs any more
  EXPECT_LT(glm::distance(at(m), held), 0.01f);
}

}  // namespace
