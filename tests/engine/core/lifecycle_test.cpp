/*
 * Follows objects and components from creation to removal, mostly by comparing the hooks that
 * Recorder writes to the shared Trace with an exact list. Hooks for waking, enabling and disabling
 * run inside the call that causes them, start waits for the next frame, and a destroyed object
 * stays until that frame ends. Tests therefore step the fixture and clear the trace between
 * phases. Handles are used where an object may be gone, since a plain reference would dangle.
 */
#include <gtest/gtest.h>

#include "test_components.h"
#include "tests/support/core_fixture.h"

using namespace core_test;
using Events = std::vector<std::string>;

namespace {

struct Lifecycle : ::testing::Test {
  sky_test::CoreFixture f{register_types};
  engine::World& w = f.world;
};

TEST_F(Lifecycle, AwakeAndEnableInsideInstantiateStartBeforeFirstUpdate) {
  auto& proto = f.object("proto");
  proto.add_component<Recorder>().label = "p";
  f.step();
  Trace::events.clear();
  auto& copy = w.instantiate(proto);
  // Awake and on_enable ran inside instantiate and so carry the copied label p; only later hooks
  // show c.
  copy.get_component<Recorder>()->label = "c";  // copies keep fields; relabel for the trace
  EXPECT_EQ(Trace::events, (Events{"p.awake", "p.on_enable"}));
  Trace::events.clear();
  f.step();
  // The copy starts before its first update; the original only updates.
  EXPECT_EQ(Trace::events, (Events{"c.start", "p.update", "c.update", "p.late_update", "c.late_update"}));
}

TEST_F(Lifecycle, InactiveObjectWakesWhenFirstActivated) {
  auto& o = f.object();
  // Switched off before the component is added, so the component joins an object that has never
  // been active for it.
  o.set_active(false);
  o.add_component<Recorder>();
  f.step();
  EXPECT_TRUE(Trace::events.empty());
  o.set_active(true);
  EXPECT_EQ(Trace::events, (Events{"r.awake", "r.on_enable"}));
  f.step();
  // Entries 0 and 1 are the awake and on_enable from set_active, which makes start the first hook
  // of the following frame.
  EXPECT_EQ(Trace::events[2], "r.start");
}

TEST_F(Lifecycle, DestructionHappensAtEndOfFrameAndHandlesReadEmpty) {
  auto& o = f.object();
  auto& child = w.create_object("child", &o.transform());
  o.add_component<Recorder>().label = "o";
  child.add_component<Recorder>().label = "c";
  engine::ObjectRef ref = o.ref(), child_ref = child.ref();
  f.step();
  Trace::events.clear();
  w.destroy(o);
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  f.step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(child_ref);
  // Both still get their full last frame. Teardown then goes from the child up, and each component
  // is disabled before it is destroyed.
  EXPECT_EQ(Trace::events, (Events{"o.update", "c.update", "o.late_update", "c.late_update", "c.on_disable",
                                   "c.on_destroy", "o.on_disable", "o.on_destroy"}));
  // A new object in the recycled slot is not reachable through the old handle.
  f.object("again");
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyAfterSecondsCountsGameTime) {
  auto& o = f.object();
  engine::ObjectRef ref = o.ref();
  w.destroy(o, 0.5f);
  f.run_game_seconds(0.4f);
  EXPECT_TRUE(ref);
  w.set_time_scale(0);
  // 120 frames would easily use up the remaining 0.1 s if they counted.
  f.step(120);
  EXPECT_TRUE(ref) << "no game time passes at time scale 0";
  w.set_time_scale(1);
  // 0.4 and 0.15 make 0.55 s, past the 0.5 s delay; the second run alone would not reach it.
  f.run_game_seconds(0.15f);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, InstantiateRemapsReferencesInsideTheCopy) {
  auto& outside = f.object("outside");
  auto& root = f.object("root");
  auto& kid = w.create_object("kid", &root.transform());
  auto& r = root.add_component<Recorder>();
  r.target = kid.ref();
  // One reference of each kind: to a child inside the copy, to an object outside it and to the
  // copied root itself.
  r.targets = {kid.ref(), outside.ref(), root.ref()};
  auto& copy = w.instantiate(root, engine::vec3(5, 0, 0), engine::quat_identity);
  auto* cr = copy.get_component<Recorder>();
  ASSERT_EQ(copy.transform().child_count(), 1);
  engine::GameObject* copied_kid = &copy.transform().child(0).game_object();
  EXPECT_EQ(cr->target.get(), copied_kid);
  EXPECT_EQ(cr->targets[0].get(), copied_kid);
  EXPECT_EQ(cr->targets[1].get(), &outside) << "references outside the copy are kept";
  EXPECT_EQ(cr->targets[2].get(), &copy);
  EXPECT_EQ(copy.transform().position(), engine::vec3(5, 0, 0));
}

TEST_F(Lifecycle, DisableAndEnableComponent) {
  auto& o = f.object();
  auto& r = o.add_component<Recorder>();
  f.step();
  Trace::events.clear();
  r.set_enabled(false);
  f.step();
  r.set_enabled(true);
  f.step();
  // The disabled frame leaves no trace, and there is no second start, since that ran in the first
  // step.
  EXPECT_EQ(Trace::events, (Events{"r.on_disable", "r.on_enable", "r.update", "r.late_update"}));
}

TEST_F(Lifecycle, TransformHierarchyKeepsWorldPoseWhenReparented) {
  auto& parent = f.object("p");
  parent.transform().set_position({10, 0, 0});
  parent.transform().set_euler_angles({0, 90, 0});
  auto& c = f.object("c");
  c.transform().set_position({10, 0, 5});
  // Reparenting keeps the world pose and recomputes the local one. The child lies 5 along world +Z
  // from the parent; after the yaw the parent's local +X points along world -Z, so the local
  // position is (-5, 0, 0).
  c.transform().set_parent(&parent.transform());
  EXPECT_NEAR(c.transform().position().z, 5, 1e-4);
  // Local +Z of the parent points along world +X after a 90 degree yaw.
  EXPECT_NEAR(parent.transform().forward().x, 1, 1e-5);
  EXPECT_NEAR(c.transform().local_position().x, -5, 1e-4);
  // From now on the local pose is what is kept: the parent moves by -10 in x and the child goes
  // with it, from (10, 0, 5) to (0, 0, 5).
  parent.transform().set_position({0, 0, 0});
  EXPECT_NEAR(c.transform().position().x, 0, 1e-4);
  EXPECT_NEAR(c.transform().position().z, 5, 1e-4);
}

TEST_F(Lifecycle, KeepAliveSurvivesUnload) {
  auto& kept = f.object("kept");
  auto& gone = f.object("gone");
  w.keep_alive(kept);
  engine::ObjectRef k = kept.ref(), g = gone.ref();
  w.unload_scene_objects();
  // Read through handles, because gone is a dangling reference after the unload.
  EXPECT_TRUE(k);
  EXPECT_FALSE(g);
}

}  // namespace
