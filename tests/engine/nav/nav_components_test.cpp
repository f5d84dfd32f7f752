/*
 * Runs navigation surfaces and agents as components of a world that is stepped frame by frame. The
 * fixture points the disk cache at an empty folder before it installs the systems, then builds a
 * walled ground and agents on demand. Objects are set up while inactive and activated last, so
 * their components come alive with geometry and settings complete. The last test leaves walking
 * aside and checks which colliders count as static geometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/data/load_context.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_system.h"
#include "engine/nav/scene_geometry.h"
#include "engine/render/render_components.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

// Collider stand-ins with the scene field names, registered only when the physics types are not.
struct TestBox : Component {
  // The defaults describe a solid unit box, so a component left as created is counted by the
  // gathering test.
  vec3 center{0}, size{1};
  bool is_trigger = false;
  static void describe(TypeInfo<TestBox>& t) {
    t.field("center", &TestBox::center)
        .field("size", &TestBox::size)
        .field("is_trigger", &TestBox::is_trigger);
  }
};
struct TestBody : Component {
  bool is_kinematic = false;
  static void describe(TypeInfo<TestBody>& t) { t.field("is_kinematic", &TestBody::is_kinematic); }
};
void collider_types(Registry& r) {
  if (!r.find("BoxCollider")) r.add<TestBox>("BoxCollider");
  if (!r.find("Rigidbody")) r.add<TestBody>("Rigidbody");
}

// Ground height on the mesh is voxel-rounded; compare across the ground.
float flat_distance(vec3 a, vec3 b) {
  return glm::distance(vec3(a.x, 0, a.z), vec3(b.x, 0, b.z));
}

// Every run starts from an empty disk cache of its own.
std::filesystem::path fresh_cache() {
  auto dir = std::filesystem::temp_directory_path() / ("sky_nav_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The final 1 replaces a value already set, so the cache folder named by the user's own
  // environment is not used.
  setenv("XDG_CACHE_HOME", dir.c_str(), 1);
  return dir;
}

class NavComponents : public ::testing::Test {
 protected:
  NavComponents() : cache(fresh_cache()) { f.install_systems(); }
  ~NavComponents() override { std::filesystem::remove_all(cache); }

  GameObject& cube(Transform* parent, vec3 position, vec3 scale) {
    GameObject& o = f.world.create_object("cube", parent);
    o.transform().set_position(position);
    o.transform().set_local_scale(scale);
    o.add_component<MeshFilter>().mesh = PrimitiveMesh::cube;
    return o;
  }
  // 40 m ground (top at y 0) with a 16 m wall across the middle, between z -0.25 and 0.25.
  GameObject& environment() {
    GameObject& env = f.object("env");
    // Activation comes after both cubes and the surface are added; a surface activated earlier
    // could miss geometry.
    env.set_active(false);
    cube(&env.transform(), {0, -0.5f, 0}, {40, 1, 40});
    // Centred at y 1 and 2 m high, the wall stands on the ground from y 0 to 2. Its length spans x
    // -8 to 8, the limits walk() uses to notice a crossing.
    cube(&env.transform(), {0, 1, 0}, {16, 2, 0.5f});
    env.add_component<NavMeshSurface>();
    env.set_active(true);
    return env;
  }
  NavMeshAgent& agent(vec3 at, float stopping = 0.5f) {
    GameObject& o = f.object("agent");
    o.transform().set_position(at);
    o.set_active(false);
    auto& a = o.add_component<NavMeshAgent>();
    a.speed = 5;
    a.stopping_distance = stopping;
    o.set_active(true);
    return a;
  }
  // Steps until the agent is within its stopping distance; false after `seconds`.
  bool walk(NavMeshAgent& a, float seconds, bool* crossed_wall = nullptr) {
    // The time limit becomes a count of frames: 20 seconds at 0.025 s a frame would be about 800
    // steps.
    for (int i = 0; i < int(seconds / f.frame_time); ++i) {
      f.step();
      const vec3 p = a.transform().position();
      // Positions are sampled once a frame. At speed 5 the 0.5 m depth of the wall takes 0.1 s to
      // cross, so with shorter frames an agent going straight through is caught inside.
      if (crossed_wall && std::abs(p.x) < 8 && std::abs(p.z) < 0.25f) *crossed_wall = true;
      // The remaining distance tells of arrival only once a path is there, so a pending path is
      // ruled out first.
      if (!a.path_pending() && a.remaining_distance() <= a.stopping_distance) return true;
    }
    return false;
  }

  // Must stay declared before f: members are initialised in this order, so the cache variable is
  // set before the world fixture is built.
  std::filesystem::path cache;
  sky_test::WorldFixture f{collider_types};
};

TEST_F(NavComponents, AgentWalksAroundTheWallAndStopsWithinStoppingDistance) {
  GameObject& env = environment();
  // No step has run since activation, so the mesh must be ready as soon as the surface becomes
  // active.
  ASSERT_NE(env.get_component<NavMeshSurface>()->nav_mesh(), nullptr);
  NavMeshAgent& a = agent({0, 0, -5});
  ASSERT_TRUE(a.set_destination({0, 0, 5}));
  bool crossed = false;
  ASSERT_TRUE(walk(a, 20, &crossed));
  EXPECT_FALSE(crossed);
  EXPECT_EQ(a.path_status(), NavPathStatus::complete);
  EXPECT_TRUE(a.has_path());
  const vec3 p = a.transform().position();
  EXPECT_LT(flat_distance(p, {0, 0, 5}), 0.5f + 0.1f);
  // Halted on arrival, facing roughly where it was going.
  f.step(30);
  EXPECT_LT(glm::length(a.velocity()), 0.05f);
  // Arrival is noticed while the agent may still be moving, so a drift of up to 0.1 m while
  // braking is accepted.
  EXPECT_LT(glm::distance(a.transform().position(), p), 0.1f);
}

TEST_F(NavComponents, StopHoldsTheAgentAndResumeWalksOn) {
  environment();
  NavMeshAgent& a = agent({-15, 0, -10});
  // Both ends lie on the same side of the wall, 30 m apart. At speed 5 that takes at least 6
  // seconds, so the stop after one second finds the agent on its way.
  a.set_destination({15, 0, -10});
  f.run_game_seconds(1);
  a.stop();
  EXPECT_TRUE(a.is_stopped());
  f.run_game_seconds(1);  // brakes to a halt
  const vec3 held = a.transform().position();
  f.run_game_seconds(1);
  EXPECT_LT(glm::distance(a.transform().position(), held), 0.01f);
  EXPECT_TRUE(a.destination().has_value());
  a.resume();
  EXPECT_FALSE(a.is_stopped());
  EXPECT_TRUE(walk(a, 20));
  // The default stopping distance of 0.5 plus 0.1 of tolerance.
  EXPECT_NEAR(a.transform().position().x, 15, 0.6f);
}

TEST_F(NavComponents, DestinationGivenBeforeTheSurfaceExistsIsWalkedLater) {
  NavMeshAgent& a = agent({-10, 0, -10});
  // With no surface yet the call still succeeds: the agent keeps the destination and walks once a
  // mesh appears.
  EXPECT_TRUE(a.set_destination({-10, 0, 10}));
  EXPECT_FALSE(a.is_on_nav_mesh());
  environment();
  EXPECT_TRUE(walk(a, 20));
  EXPECT_TRUE(a.is_on_nav_mesh());
}

TEST_F(NavComponents, WarpJumpsOnTheMeshAndRefusesOffIt) {
  environment();
  NavMeshAgent& a = agent({-10, 0, -10});
  f.step();
  ASSERT_TRUE(a.warp({10, 0, 10}));
  EXPECT_LT(flat_distance(a.transform().position(), {10, 0, 10}), 0.05f);
  // The ground ends at 20 on each axis, so this point is far off the mesh. The refused warp must
  // leave the agent where the first one put it.
  EXPECT_FALSE(a.warp({100, 0, 100}));
  EXPECT_LT(flat_distance(a.transform().position(), {10, 0, 10}), 0.05f);
  a.reset_path();
  EXPECT_FALSE(a.destination().has_value());
  // Without a destination the component reports 0, while NavCrowd reports infinity after a reset.
  // Code that takes a small distance for arrival must check for a destination too.
  EXPECT_FLOAT_EQ(a.remaining_distance(), 0.f);
}

TEST_F(NavComponents, DisabledAgentLeavesTheCrowdAndSurfaceGoneFreesAgents) {
  GameObject& env = environment();
  NavMeshAgent& a = agent({-10, 0, -10});
  f.step();
  // The crowd is reached through env's surface, so this pointer is not used after env is destroyed
  // below.
  NavCrowd* crowd = env.get_component<NavMeshSurface>()->crowd();
  ASSERT_TRUE(a.is_on_nav_mesh());
  EXPECT_EQ(crowd->agent_count(), 1);
  a.set_enabled(false);
  EXPECT_EQ(crowd->agent_count(), 0);
  a.set_enabled(true);
  EXPECT_EQ(crowd->agent_count(), 1);
  f.world.destroy(env);
  f.step();
  EXPECT_FALSE(a.is_on_nav_mesh());
  f.step();  // waiting agents stay harmless without a surface
}

TEST_F(NavComponents, SameEnvironmentLoadsFromTheCacheInMemoryThenFromDisk) {
  GameObject& first = environment();
  EXPECT_EQ(first.get_component<NavMeshSurface>()->source(), NavMeshSource::baked);
  f.world.destroy(first);
  f.step();
  // The first environment has been destroyed, so the mesh must come from the cache and not from a
  // surface still in the world.
  GameObject& second = environment();
  EXPECT_EQ(second.get_component<NavMeshSurface>()->source(), NavMeshSource::memory);
  f.world.destroy(second);
  f.step();
  f.install_systems();  // a new run: empty memory, same folder
  GameObject& third = environment();
  EXPECT_EQ(third.get_component<NavMeshSurface>()->source(), NavMeshSource::disk);
}

TEST_F(NavComponents, OnlyStaticSolidGeometryIsGathered) {
  struct Case {
    const char* what;
    // The kinematic flag is applied only when body is set; without a body it has no effect.
    bool trigger, body, kinematic, active, agent;
    bool counted;
  } cases[] = {
      {"plain collider", false, false, false, true, false, true},
      {"trigger", true, false, false, true, false, false},
      {"dynamic body", false, true, false, true, false, false},
      {"kinematic body", false, true, true, true, false, true},
      {"inactive object", false, false, false, false, false, false},
      {"agent", false, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    GameObject& root = f.object("root");
    GameObject& o = f.world.create_object("box", &root.transform());
    Component& box = f.world.add_component(o, *f.registry.find("BoxCollider"));
    const FieldAccessorBase* trig = box.type().find_field("is_trigger");
    LoadContext ctx;
    trig->read(nlohmann::json(c.trigger), &box, ctx);
    if (c.body) {
      Component& rb = f.world.add_component(o, *f.registry.find("Rigidbody"));
      rb.type().find_field("is_kinematic")->read(nlohmann::json(c.kinematic), &rb, ctx);
    }
    if (c.agent) o.add_component<NavMeshAgent>();
    o.set_active(c.active);
    const NavGeometry g = collect_static_geometry(root, true, f.log);
    // A box has six faces of two triangles each, so a counted one gives 12 and a skipped one none.
    EXPECT_EQ(g.triangle_count(), c.counted ? 12u : 0u) << c.what;
    f.world.destroy(root);
    f.step();
  }
}

}  // namespace
}  // namespace engine
