/*
 * Drives NavCrowd directly, without a world, on a baked ground split by a wall. Tests add an
 * agent, give it a destination, advance the crowd in fixed steps and read the agent's state back
 * through its id. set_destination only asks for a path, which arrives during later updates, so
 * tests step until has_path() holds before they judge a route. The fixture's tests share one mesh
 * but each has a crowd of its own; the last two tests build their own for a full crowd and an
 * empty mesh.
 */
#include "engine/nav/nav_crowd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>

#include "tests/engine/nav/nav_scenes.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 30.0f;
const glm::vec3 kStart{0.0f, 0.0f, -6.0f};
const glm::vec3 kBehindWall{0.0f, 0.0f, 6.0f};

float horizontal_speed(const glm::vec3& v) {
  return std::hypot(v.x, v.z);
}
// The mesh surface sits a voxel above the ground, so compare positions in the ground plane.
float flat_distance(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

class NavCrowdTest : public ::testing::Test {
 protected:
  // gtest calls this before it constructs the first fixture object, so mesh_ is set when crowd_
  // takes it. Baking once is enough because the tests do not change the mesh pointer or its
  // geometry.
  static void SetUpTestSuite() {
    Log log;
    mesh_ = NavMesh::bake(nav_test::wall_scene(), NavBuildSettings{}, log);
  }
  static void TearDownTestSuite() { mesh_.reset(); }

  // Steps until done() holds or max_seconds of game time pass; on_step sees every frame.
  bool run(
      const std::function<bool()>& done, float max_seconds, const std::function<void()>& on_step = [] {}) {
    // done() is asked after each update, so at least one step runs even if it already holds. A
    // done() that returns false lets the whole time pass, about 30 steps for one second, and the
    // result is then ignored.
    for (float t = 0.0f; t < max_seconds; t += kDt) {
      crowd_.update(kDt);
      on_step();
      if (done()) return true;
    }
    return false;
  }
  static std::shared_ptr<NavMesh> mesh_;
  Log log_;
  // Declared after log_, which it is given, so the log is built first and destroyed last.
  NavCrowd crowd_{mesh_, log_};
};
std::shared_ptr<NavMesh> NavCrowdTest::mesh_;

TEST_F(NavCrowdTest, WalksAroundTheWallAndHaltsWithinStoppingDistance) {
  for (const float stopping : {0.0f, 2.0f}) {
    SCOPED_TRACE(stopping);
    NavAgentParams params;
    params.stopping_distance = stopping;
    const NavAgentId id = crowd_.add_agent(kStart, params);
    ASSERT_TRUE(crowd_.set_destination(id, kBehindWall));

    glm::vec3 last = crowd_.position(id);
    bool passed_end = false;
    const auto watch = [&] {
      const glm::vec3 p = crowd_.position(id);
      EXPECT_FALSE(nav_test::inside_wall(p)) << p.x << " " << p.z;
      // A change of sign in z means the agent passed the wall's line in this step. The middle of
      // the step must lie beyond a wall end: going from x 9.0, z -0.1 to x 9.2, z 0.1 tests 9.1
      // against the half length. Taking the absolute value allows a way round either end.
      if ((last.z < 0.0f) != (p.z < 0.0f)) {
        EXPECT_GT(std::abs((last.x + p.x) * 0.5f), nav_test::kWallHalfLength);
        passed_end = true;
      }
      last = p;
    };
    const auto halted = [&] {
      // A stopping distance of 0 is rarely met exactly, so 0.1 is the least that is asked; with 2
      // the limit stays 2. The velocity must be exactly zero, not merely small.
      return crowd_.remaining_distance(id) <= std::max(stopping, 0.1f) &&
             crowd_.velocity(id) == glm::vec3(0.0f);
    };
    ASSERT_TRUE(run(halted, 30.0f, watch));
    EXPECT_TRUE(passed_end);
    EXPECT_EQ(crowd_.path_status(id), NavPathStatus::complete);
    EXPECT_TRUE(crowd_.has_path(id));
    const float left = flat_distance(crowd_.position(id), kBehindWall);
    // The last leg from the wall's end runs straight to the goal, so the flat distance can stand
    // for the path left. For a stopping distance of 2 the agent must rest between 1.5 and 2.15
    // away.
    EXPECT_LE(left, stopping + 0.15f);
    EXPECT_GE(left, stopping - 0.5f) << "walked past its stopping distance";

    // Stays put: no orbiting or creeping once there.
    const glm::vec3 rest = crowd_.position(id);
    run([] { return false; }, 2.0f);
    EXPECT_LT(glm::distance(crowd_.position(id), rest), 0.01f);
    EXPECT_EQ(crowd_.velocity(id), glm::vec3(0.0f));
    // The next round starts another agent at the same point and sends it to the same goal, where
    // this one would be in its way.
    crowd_.remove_agent(id);
  }
}

TEST_F(NavCrowdTest, RemainingDistanceIsInfiniteWhilePendingThenFollowsThePath) {
  const NavAgentId id = crowd_.add_agent(kStart, {});
  EXPECT_EQ(crowd_.path_status(id), NavPathStatus::none);
  ASSERT_TRUE(crowd_.set_destination(id, kBehindWall));
  EXPECT_TRUE(crowd_.path_pending(id));
  EXPECT_FALSE(crowd_.has_path(id));
  EXPECT_EQ(crowd_.path_status(id), NavPathStatus::none);
  // Infinity keeps a test such as "remaining distance within stopping distance" from reporting
  // arrival before the path is known.
  EXPECT_TRUE(std::isinf(crowd_.remaining_distance(id)));

  ASSERT_TRUE(run([&] { return crowd_.has_path(id); }, 1.0f));
  EXPECT_FALSE(crowd_.path_pending(id));
  const float planned = mesh_->find_path(kStart, kBehindWall).length();
  // The agent may already have taken some steps when the path is first seen, so the lengths need
  // only agree within 1.
  EXPECT_NEAR(crowd_.remaining_distance(id), planned, 1.0f);

  float previous = crowd_.remaining_distance(id);
  for (int second = 0; second < 4; ++second) {
    run([] { return false; }, 1.0f);
    const float now = crowd_.remaining_distance(id);
    // The straight distance alone is 12 and the way round is longer. Each of the four seconds must
    // shorten it by more than 1, so an agent that stalls or circles fails.
    EXPECT_LT(now, previous - 1.0f) << "after " << second + 1 << " s";
    previous = now;
  }
}

TEST_F(NavCrowdTest, StopKeepsTheDestinationAndResumeWalksOn) {
  const NavAgentId id = crowd_.add_agent(kStart, {});
  crowd_.set_destination(id, kBehindWall);
  run([] { return false; }, 1.0f);
  // The agent must really be walking, or the standstill checked below would prove nothing.
  ASSERT_GT(horizontal_speed(crowd_.velocity(id)), 1.0f);

  crowd_.stop(id);
  EXPECT_TRUE(crowd_.is_stopped(id));
  run([] { return false; }, 1.0f);
  EXPECT_LT(horizontal_speed(crowd_.velocity(id)), 0.01f);
  const glm::vec3 held = crowd_.position(id);
  run([] { return false; }, 1.0f);
  EXPECT_LT(glm::distance(crowd_.position(id), held), 0.01f);
  EXPECT_TRUE(crowd_.has_path(id));
  ASSERT_TRUE(crowd_.destination(id));
  EXPECT_EQ(*crowd_.destination(id), kBehindWall);

  crowd_.resume(id);
  EXPECT_FALSE(crowd_.is_stopped(id));
  EXPECT_TRUE(run([&] { return crowd_.remaining_distance(id) <= 0.1f; }, 30.0f));
}

TEST_F(NavCrowdTest, ResetPathForgetsTheDestinationAndBrakes) {
  const NavAgentId id = crowd_.add_agent(kStart, {});
  crowd_.set_destination(id, kBehindWall);
  run([] { return false; }, 1.0f);
  crowd_.reset_path(id);
  EXPECT_FALSE(crowd_.has_path(id));
  EXPECT_FALSE(crowd_.destination(id));
  EXPECT_EQ(crowd_.path_status(id), NavPathStatus::none);
  EXPECT_TRUE(std::isinf(crowd_.remaining_distance(id)));
  // The path is dropped at once, but the speed falls only through later updates, so the agent gets
  // time to brake.
  run([] { return false; }, 1.5f);
  EXPECT_LT(horizontal_speed(crowd_.velocity(id)), 0.01f);
}

TEST_F(NavCrowdTest, WarpMovesAtOnceAndReplansTheDestination) {
  const NavAgentId id = crowd_.add_agent(kStart, {});
  crowd_.set_destination(id, kBehindWall);
  run([] { return false; }, 1.0f);

  const glm::vec3 there{12.0f, 0.0f, 4.0f};
  ASSERT_TRUE(crowd_.warp(id, there));
  EXPECT_LT(flat_distance(crowd_.position(id), there), 0.01f);
  EXPECT_EQ(crowd_.velocity(id), glm::vec3(0.0f));
  // The destination outlives the warp, but the old path started elsewhere, so a new one is
  // pending.
  EXPECT_TRUE(crowd_.path_pending(id));

  const glm::vec3 before = crowd_.position(id);
  EXPECT_FALSE(crowd_.warp(id, {500.0f, 0.0f, 500.0f}));
  // Exact equality: a refused warp must not shift the agent at all, not even to a nearby point of
  // the mesh.
  EXPECT_EQ(crowd_.position(id), before);

  // From this side of the wall the way is short and direct.
  ASSERT_TRUE(run([&] { return crowd_.has_path(id); }, 1.0f));
  // From (12, 4) to (0, 6) in x and z the straight way is about 12.17, with no wall between.
  EXPECT_NEAR(crowd_.remaining_distance(id), flat_distance(there, kBehindWall), 0.1f);
  EXPECT_TRUE(run([&] { return crowd_.remaining_distance(id) <= 0.1f; }, 10.0f));
}

TEST_F(NavCrowdTest, UnreachableIslandGivesAPartialPathToTheNearestEdge) {
  const NavAgentId id = crowd_.add_agent({10.0f, 0.0f, -10.0f}, {});
  // The island has mesh of its own, so the destination is accepted although no path joins it to
  // the ground.
  ASSERT_TRUE(crowd_.set_destination(id, {33.0f, 0.0f, 0.0f}));
  ASSERT_TRUE(run([&] { return crowd_.has_path(id); }, 2.0f));
  EXPECT_EQ(crowd_.path_status(id), NavPathStatus::partial);
  // On a partial path the remaining distance runs to the path's end, not to the island, so it can
  // reach zero at the ground's edge.
  EXPECT_TRUE(
      run([&] { return crowd_.velocity(id) == glm::vec3(0.0f) && crowd_.remaining_distance(id) <= 0.1f; },
          20.0f));
  EXPECT_GT(crowd_.position(id).x, nav_test::kGroundHalf - 1.5f);
  EXPECT_LE(crowd_.position(id).x, nav_test::kGroundHalf);
  EXPECT_EQ(crowd_.path_status(id), NavPathStatus::partial);

  // This point is near no mesh. The refused call also drops the earlier path, and later updates
  // must leave the status invalid.
  EXPECT_FALSE(crowd_.set_destination(id, {500.0f, 0.0f, 500.0f}));
  EXPECT_EQ(crowd_.path_status(id), NavPathStatus::invalid);
  EXPECT_FALSE(crowd_.has_path(id));
  EXPECT_FALSE(crowd_.path_pending(id));
  run([] { return false; }, 0.5f);
  EXPECT_EQ(crowd_.path_status(id), NavPathStatus::invalid);
}

TEST_F(NavCrowdTest, SpeedLimitAndFacingTurnRate) {
  NavAgentParams params;
  params.angular_speed = 90.0f;
  params.yaw = 0.0f;  // facing +Z; the walk below heads along -X
  const NavAgentId id = crowd_.add_agent({-8.0f, 0.0f, -10.0f}, params);
  crowd_.set_speed(id, 1.5f);
  // The goal is 10 away and at most 6 can be walked in 4 seconds at speed 1.5, so the agent is
  // still under way when its facing is checked.
  crowd_.set_destination(id, {-18.0f, 0.0f, -10.0f});
  float top = 0.0f, last_yaw = crowd_.yaw(id);
  run([] { return false; }, 4.0f,
      [&] {
        top = std::max(top, horizontal_speed(crowd_.velocity(id)));
        // The remainder brings the difference into -180 to 180, so a turn across zero stays small:
        // from 1 to 359 is -2, not 358. The limit is 90 / 30 = 3 degrees a step.
        EXPECT_LE(std::abs(std::remainder(crowd_.yaw(id) - last_yaw, 360.0f)), 90.0f * kDt + 1e-3f);
        last_yaw = crowd_.yaw(id);
      });
  EXPECT_LE(top, 1.5f + 1e-3f);
  EXPECT_GT(top, 1.4f);
  // Yaw 270 faces -X. The short way there from 0 is a quarter turn, about one second at 90 degrees
  // a second.
  EXPECT_NEAR(crowd_.yaw(id), 270.0f, 3.0f);
  const glm::vec3 forward = crowd_.rotation(id) * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, -1.0f, 0.01f);
}

TEST_F(NavCrowdTest, AgentsKeepTheirUserAndIdsGoStaleOnRemoval) {
  NavAgentParams params;
  // The value needs 48 bits, so storing it in 32 would show.
  params.user = 0xfeedbeefcafeULL;
  const NavAgentId a = crowd_.add_agent(kStart, params);
  EXPECT_EQ(crowd_.user(a), 0xfeedbeefcafeULL);
  crowd_.remove_agent(a);
  EXPECT_FALSE(crowd_.contains(a));
  const NavAgentId b = crowd_.add_agent(kStart, {});
  EXPECT_TRUE(crowd_.contains(b));
  EXPECT_FALSE(crowd_.contains(a)) << "a reused slot must not revive the old id";
  EXPECT_EQ(crowd_.agent_count(), 1);
}

TEST(NavCrowd, FullCrowdRefusesWithOneLine) {
  Log log;
  LogCapture capture(log);
  auto mesh = NavMesh::bake(nav_test::wall_scene(), NavBuildSettings{}, log);
  NavCrowdSettings settings;
  settings.max_agents = 2;
  NavCrowd crowd(mesh, log, settings);
  EXPECT_TRUE(crowd.add_agent(kStart, {}).valid());
  EXPECT_TRUE(crowd.add_agent(kBehindWall, {}).valid());
  EXPECT_FALSE(crowd.add_agent(kStart, {}).valid());
  // Capturing began before the bake, so this also requires the bake itself to log nothing.
  EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(NavCrowd, EmptyMeshMeansNoPathAndNoMovement) {
  Log log;
  auto mesh = NavMesh::bake(NavGeometry{}, NavBuildSettings{}, log);
  NavCrowd crowd(mesh, log);
  const NavAgentId id = crowd.add_agent({1.0f, 2.0f, 3.0f}, {});
  // An agent is accepted even without a mesh to stand on; it keeps the exact position it was
  // given.
  ASSERT_TRUE(id.valid());
  EXPECT_FALSE(crowd.set_destination(id, {5.0f, 2.0f, 3.0f}));
  EXPECT_EQ(crowd.path_status(id), NavPathStatus::invalid);
  EXPECT_FALSE(crowd.warp(id, {0.0f, 0.0f, 0.0f}));
  crowd.update(kDt);
  EXPECT_EQ(crowd.position(id), glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_TRUE(std::isinf(crowd.remaining_distance(id)));
}

}  // namespace
}  // namespace engine
