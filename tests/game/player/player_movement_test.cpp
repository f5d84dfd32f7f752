/*
 * Steps movement components through a bare world and checks where they go and whom they tell.
 * Tests usually lay out the tagged objects first and add the mover last, since it looks up its
 * route and environment by tag. Waypoints are counted from 1, and the speed_giver on a waypoint
 * supplies its speed and its alarm, failure, interjection and duck flags. Announcements land in
 * the shared Heard list as "object:operation" lines, while positions, facing and the height of the
 * view are read directly. The later tests cover ducking and the on-foot assault route.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/common/shared_statics.h"
#include "game/mission/game_manager.h"
#include "game/player/bird_movement_1.h"
#include "game/player/duck_manager.h"
#include "game/player/heli_static_movement.h"
#include "game/player/player_move_assult.h"
#include "game/player/speed_giver.h"
#include "tests/game/probe.h"
#include "tests/support/world_fixture.h"

namespace {

using game_test::Heard;

// Hears what the flight tells the environment and the HUD.
struct FlightEar : engine::Component {
  // The object's name comes first, so one list can serve several listeners: the environment's wave
  // call reads "env:show_enemy".
  void note(const std::string& what) { Heard::lines.push_back(game_object().name() + ":" + what); }
  void show_enemy() { note("show_enemy"); }
  void game_lost_called() { note("game_lost_called"); }
  static void describe(engine::TypeInfo<FlightEar>& t) {
    t.operation("show_enemy", &FlightEar::show_enemy)
        .operation("game_lost_called", &FlightEar::game_lost_called);
  }
};

void register_types(engine::Registry& r) {
  game_test::register_game_and_probes(r);
  r.add<FlightEar>("FlightEar");
}

// The field order matters, because the circuits are written as positional braces: position, speed,
// alert, fail, interjection, duck.
struct Point {
  engine::vec3 at;
  float speed = 5;
  bool alert = false;
  bool fail = false;
  bool interjection = false;
  bool duck = false;
};

class Flight : public ::testing::Test {
 protected:
  // The members are initialised in this order and each uses the one before, so the world must stay
  // ahead of the reference and the gunship.
  sky_test::WorldFixture f{register_types};
  engine::World& w = f.world;
  engine::GameObject& gunship = w.create_object("gunship");
  engine::GameObject* env = nullptr;

  void SetUp() override {
    w.set_tag(gunship, "Player");
    GameManager_level(3);
  }
  // The flag is static and would outlive this world. Clearing it here also covers a test that an
  // ASSERT ends early, which would otherwise leave later flights frozen.
  void TearDown() override { game::golden_effect_controller_statics::is_golden_bullet = false; }
  static void GameManager_level(int n) { game::GameManager::level_no = n; }

  void with_env() {
    env = &w.create_object("env");
    w.set_tag(*env, "env");
    w.add_component<FlightEar>(*env);
  }
  // The waypoints become children of one tagged container, and their order in the list is the
  // order of flight. The container stays at the origin, so the positions given are world
  // positions.
  void circuit(const std::vector<Point>& points, const char* tag = "heli_wandering_pos") {
    engine::GameObject& c = w.create_object("circuit");
    w.set_tag(c, tag);
    for (const Point& p : points) {
      engine::GameObject& o = w.create_object("wp", &c.transform());
      o.transform().set_position(p.at);
      auto& g = w.add_component<game::speed_giver>(o);
      g.speed = p.speed;
      g.can_alert = p.alert;
      g.can_fail_level = p.fail;
      g.interjection_point = p.interjection;
      g.duck_point = p.duck;
    }
  }
  template <class T = game::bird_movement_1>
  T& fly() {
    return w.add_component<T>(gunship);
  }
  engine::vec3 pos() const { return gunship.transform().position(); }
};

TEST_F(Flight, MovesAtMostSpeedTimesFrameTimeTowardsItsWaypointAndTakesTheNextPointsSpeed) {
  with_env();
  circuit({{{0, 0, 20}, 4}, {{30, 0, 20}, 9}});
  auto& bird = fly();
  f.step();
  // The first waypoint is entry 1, and its speed applies as soon as it is chosen, not once it is
  // reached.
  ASSERT_EQ(bird.rand_pt, 1);
  EXPECT_FLOAT_EQ(bird.chasing_speed, 4);
  const engine::vec3 target{0, 0, 20};
  engine::vec3 before = pos();
  int frames = 0;
  // The frame cap keeps a gunship that never arrives from hanging the test; the ASSERT after the
  // loop then reports it.
  while (bird.rand_pt == 1 && frames++ < 1000) {
    f.step();
    const float moved = glm::distance(pos(), before);
    // Speed 4 allows at most 4 × frame_time units in a frame, with a small margin for rounding.
    EXPECT_LE(moved, 4 * f.frame_time + 1e-4f);
    if (bird.rand_pt == 1) {  // the whole step went towards the waypoint
      EXPECT_NEAR(glm::distance(before, target) - glm::distance(pos(), target), moved, 1e-3f);
    }
    before = pos();
  }
  ASSERT_EQ(bird.rand_pt, 2);
  EXPECT_LE(glm::distance(pos(), target), game::bird_flight::kArrivalRadius);
  EXPECT_FLOAT_EQ(bird.chasing_speed, 9);
  EXPECT_EQ(bird.current_target, engine::vec3(30, 0, 20));
  for (int i = 0; i < 3000 && bird.rand_pt == 2; ++i) f.step();
  EXPECT_EQ(bird.rand_pt, 1) << "past the last point the circuit starts again at entry 1, never 0";
  // The three waves belong to the first point at the start, the second on arrival, and the first
  // again when the circuit wraps.
  EXPECT_EQ(Heard::count("env:show_enemy"), 3) << "a wave is released at every point chosen";
}

TEST_F(Flight, HoldsStillWhileTheGoldenShotFliesAndResumesAfterwards) {
  with_env();
  circuit({{{40, 0, 40}, 6}, {{-40, 0, 40}, 6}});
  fly();
  // Ten frames get the gunship under way first, so that standing still afterwards is the work of
  // the flag.
  f.step(10);
  game::golden_effect_controller_statics::is_golden_bullet = true;
  const engine::vec3 at = pos();
  const engine::quat facing = gunship.transform().rotation();
  f.step(60);
  EXPECT_EQ(pos(), at);
  EXPECT_EQ(gunship.transform().rotation(), facing);
  game::golden_effect_controller_statics::is_golden_bullet = false;
  f.step(10);
  // With frames of 1/60 s, ten frames at speed 6 cover about one unit, twice what is asked for.
  EXPECT_GT(glm::distance(pos(), at), 0.5f);
}

struct ArrivalCase {
  const char* name;
  bool alert, fail;
  std::vector<std::string> heard;
};

class Arrival : public Flight, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(Arrival, AnAlertPointAlarmsEverySoldierAndAFailPointLosesTheMission) {
  with_env();
  engine::GameObject& hud = w.create_object("hud");
  w.set_tag(hud, "ingamegui");
  w.add_component<FlightEar>(hud);
  for (const char* n : {"soldier_a", "soldier_b"}) {
    engine::GameObject& s = w.create_object(n);
    w.set_tag(s, "enemy_soldier");
    w.add_component<game_test::Probe>(s);
  }
  circuit({{{0, 0, 10}, 10, GetParam().alert, GetParam().fail}, {{0, 0, 60}, 10}});
  auto& bird = fly();
  // The point lies 10 units away at speed 10, about a second of flight. Twenty frames therefore
  // end well before arrival, and an alarm by then would be premature.
  f.step(20);
  ASSERT_EQ(bird.rand_pt, 1);
  EXPECT_FALSE(Heard::was("soldier_a:start_action")) << "nothing happens before the point is reached";
  for (int i = 0; i < 300 && bird.rand_pt == 1; ++i) f.step();
  ASSERT_EQ(bird.rand_pt, 2);
  std::vector<std::string> heard;
  // Waves are released at every point chosen, so they are filtered out. What remains must match
  // exactly, including the order of the soldiers and the absence of extra calls.
  for (const std::string& l : Heard::lines)
    if (l != "env:show_enemy") heard.push_back(l);
  EXPECT_EQ(heard, GetParam().heard);
}

// The lambda turns each case's name into the test's suffix, so the names have to be unique and
// made only of characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Points, Arrival,
    ::testing::Values(ArrivalCase{"alert", true, false, {"soldier_a:start_action", "soldier_b:start_action"}},
                      ArrivalCase{"fail", false, true, {"hud:game_lost_called"}},
                      ArrivalCase{"plain", false, false, {}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Flight, AnAlertPointReachedBetweenArrivalChecksStillAlarms) {
  // A slow gunship reaches its point exactly on a frame between the fifth-frame checks.
  with_env();
  engine::GameObject& s = w.create_object("soldier");
  w.set_tag(s, "enemy_soldier");
  w.add_component<game_test::Probe>(s);
  // At speed 1 the 0.05 units take 0.05 s, which is three frames of 1/60 s, so the gunship already
  // stands on the point before a fifth-frame check comes round.
  circuit({{{0, 0, 0.05f}, 1, true}, {{0, 0, 30}, 1}});
  auto& bird = fly();
  f.step(6);
  EXPECT_EQ(bird.rand_pt, 2);
  EXPECT_TRUE(Heard::was("soldier:start_action"));
}

TEST_F(Flight, ARaisedSpeedStaysUntilAnInterjectionPointWhichReleasesAnotherWave) {
  with_env();
  circuit({{{0, 0, 5}, 3}, {{0, 0, 10}, 3}, {{0, 0, 15}, 2, false, false, true}, {{0, 0, 20}, 3}});
  auto& bird = fly();
  f.step();
  bird.increase_speed();
  // The loop stops when the second point is chosen. Its own speed is 3, so reading 10 shows that
  // the raise outlasted the change of point.
  for (int i = 0; i < 600 && bird.rand_pt < 2; ++i) f.step();
  EXPECT_FLOAT_EQ(bird.chasing_speed, 10) << "an ordinary point keeps the raised speed";
  const long waves = Heard::count("env:show_enemy");
  for (int i = 0; i < 600 && bird.rand_pt < 3; ++i) f.step();
  // The third point takes effect when it is chosen, before the gunship gets there: its speed of 2
  // replaces the raised 10 and the flag is cleared.
  EXPECT_FLOAT_EQ(bird.chasing_speed, 2);
  EXPECT_FALSE(bird.increase_speed_bool);
  // One of the two waves is the usual one for a newly chosen point, and the other comes from the
  // interjection.
  EXPECT_EQ(Heard::count("env:show_enemy"), waves + 2);
}

TEST_F(Flight, WithoutItsContainerOrEnvironmentTheGunshipSaysSoAndDoesNotFly) {
  fly();
  f.step(5);
  EXPECT_TRUE(f.logged("heli_wandering_pos Container Could not found"));
  EXPECT_EQ(pos(), engine::vec3(0));
  // The container now exists but the environment is still missing. The second flyer reports that,
  // yet it has already taken the first waypoint as its target.
  circuit({{{0, 0, 10}}});
  auto& other = w.add_component<game::bird_movement_1>(w.create_object("second"));
  f.step();
  EXPECT_TRUE(f.logged("Bird_Movement_1 ::: Not able to get env"));
  EXPECT_EQ(other.current_target, engine::vec3(0, 0, 10));
}

TEST_F(Flight, TheBoatSailsItsOwnWaypointsWithoutReleasingWavesAndStaysMooredOnLevelOne) {
  with_env();
  circuit({{{0, 0, 10}}, {{10, 0, 10}}}, "boat_wandering_pos");
  for (int level : {1, 2}) {
    // The level is set before the boat is added, so each boat starts under the level being tested.
    GameManager_level(level);
    gunship.transform().set_position(engine::vec3(0));
    auto& boat = fly<game::bird_movement_Boat>();
    f.step(30);
    // The target is the same on both levels, so the moored boat is held back by the level and not
    // by a missing route.
    EXPECT_EQ(boat.current_target, engine::vec3(0, 0, 10));
    if (level == 1) {
      EXPECT_EQ(pos(), engine::vec3(0));
    } else {
      EXPECT_GT(pos().z, 1);
    }
    w.destroy(boat);
    // A frame passes after the destroy, so that the old boat is gone before the next one is added
    // to the same object.
    f.step();
  }
  EXPECT_FALSE(Heard::was("env:show_enemy"));
}

TEST_F(Flight, TheHoveringGunshipStandsLevel) {
  gunship.transform().set_rotation(engine::euler(10, 70, 5));
  w.add_component<game::heli_static_movement>(gunship);
  f.step(10);
  // The start rotation has heading as well as tilt, and the identity is expected, so the hovering
  // gunship gives up its 70 degrees of heading too.
  EXPECT_LT(engine::angle(gunship.transform().rotation(), engine::quat_identity), 1e-3f);
}

// The gunner's view in the gunship's door, with its standing and ducked places.
class Duck : public Flight {
 protected:
  // All three objects are children of the gunship, so their local positions stay comparable while
  // it flies.
  engine::GameObject& view = w.create_object("view", &gunship.transform());
  engine::GameObject& up = w.create_object("up", &gunship.transform());
  engine::GameObject& down = w.create_object("down", &gunship.transform());
  game::DuckManager* ducker = nullptr;

  void SetUp() override {
    // The base set-up has to run too, as it tags the gunship and sets the level.
    Flight::SetUp();
    up.transform().set_local_position({0, 0, 0});
    down.transform().set_local_position({0, -0.7f, 0.1f});
    ducker = &w.add_component<game::DuckManager>(gunship);
    ducker->up = up.ref();
    ducker->down = down.ref();
    ducker->view = view.ref();
    ducker->speed = 2;
  }
  float view_y() const { return view.transform().local_position().y; }
};

TEST_F(Duck, EachPressLowersTheViewOrRestoresItWhileTheGunshipFliesOn) {
  with_env();
  circuit({{{0, 0, 100}, 5}});
  fly();
  f.step();
  gunship.send_message("DuckBehavior");
  f.step(5);
  // With frames of 1/60 s, five frames at speed 2 cover about 0.17 units. The view has then
  // clearly left its place but is far from the bottom at 0.7.
  EXPECT_LT(view_y(), -0.1f);
  EXPECT_GT(view_y(), -0.7f) << "the view sinks at its speed";
  f.run_game_seconds(1);
  EXPECT_NEAR(view_y(), -0.7f, 0.1f);
  EXPECT_TRUE(ducker->isDucking);
  EXPECT_FALSE(ducker->canUpdateRun);
  EXPECT_GT(pos().z, 4) << "the gunship kept flying";
  // A further second shows that the view stays down until another press and does not swing back by
  // itself.
  f.run_game_seconds(1);
  EXPECT_NEAR(view_y(), -0.7f, 0.1f) << "one press moves the view once";
  gunship.send_message("DuckBehavior");
  f.run_game_seconds(1);
  EXPECT_NEAR(view_y(), 0, 0.1f);
  EXPECT_FALSE(ducker->isDucking);
}

TEST_F(Duck, ADuckPointLowersTheViewUntilTheGunshipHeadsForAnOrdinaryPoint) {
  with_env();
  circuit({{{0, 0, 8}, 8, false, false, false, true}, {{0, 0, 40}, 8}});
  auto& bird = fly();
  // The duck point is 8 units away at speed 8, a full second of flight. At 0.6 s the gunship is
  // still on its way, so the view drops when the point is chosen, not on arrival.
  f.run_game_seconds(0.6f);
  EXPECT_EQ(bird.rand_pt, 1);
  EXPECT_NEAR(view_y(), -0.7f, 0.1f);
  // At 2.6 s the gunship is on the long second leg, 32 units at speed 8. That point has no duck
  // flag, so the view has come back up.
  f.run_game_seconds(2);
  EXPECT_EQ(bird.rand_pt, 2);
  EXPECT_NEAR(view_y(), 0, 0.1f);
}

TEST_F(Duck, OnFootTheSoldierItselfMovesBetweenThePositionsTakenOnArrival) {
  // Without a view, the object that carries the DuckManager is the one that moves.
  ducker->view = {};
  gunship.transform().set_position({5, 0, 0});
  f.step();
  // The up and down markers are children of the soldier and would move along with it. Their world
  // positions are therefore stored once, here: (5, 0, 0) plus (0, −0.7, 0.1) gives the lowered
  // place.
  ducker->UpdateDuckPositions();
  EXPECT_EQ(ducker->downPosition, engine::vec3(5, -0.7f, 0.1f));
  ducker->DuckBehavior();
  f.run_game_seconds(1);
  EXPECT_NEAR(glm::distance(pos(), engine::vec3(5, -0.7f, 0.1f)), 0, 0.1f);
  ducker->DuckBehavior();
  f.run_game_seconds(1);
  EXPECT_NEAR(glm::distance(pos(), engine::vec3(5, 0, 0)), 0, 0.1f);
}

TEST_F(Flight, TheAssaultRouteGoesToItsFirstPointAtStartAndOnePointPerRequestUntilItsEnd) {
  engine::GameObject& route = w.create_object("route");
  w.set_tag(route, "player_move_points");
  for (float z : {4.f, 8.f}) w.create_object("p", &route.transform()).transform().set_position({0, 0, z});
  auto& runner = w.add_component<game::Player_move_assult>(gunship);
  f.step();
  // The first point is taken at the start without any request, so with two points only one request
  // can still advance the route.
  EXPECT_EQ(runner.current_point, 1);
  EXPECT_TRUE(runner.start_moving);
  runner.move_to_next_point();
  EXPECT_EQ(runner.current_point, 2);
  // Both requests come after the last point, one as a direct call and one as a message, and
  // neither may move the index past 2.
  runner.move_to_next_point();
  gunship.send_message("move_to_next_point");
  EXPECT_EQ(runner.current_point, 2);
}

}  // namespace
