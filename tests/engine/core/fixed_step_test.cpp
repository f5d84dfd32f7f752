/*
 * Checks how a frame's game time is cut into fixed steps of 0.02 s: how many run, where they fall
 * among the other hooks and what becomes of the rest. Stepper stores the delta and time seen in
 * each fixed_update and writes its hooks to the shared Trace, to which StepSystem adds the
 * system's steps. A test sets the fixture's frame_time, calls step and compares counts or events.
 * A component takes fixed steps only once it has started, so the tests run a frame before they
 * measure.
 */
#include <gtest/gtest.h>

#include "test_components.h"
#include "tests/support/core_fixture.h"

using namespace core_test;
using Events = std::vector<std::string>;

namespace {

// Records its fixed steps with the step it was given, next to the frame hooks.
struct Stepper : engine::Component {
  std::string label = "s";
  std::vector<float> fixed_deltas;
  std::vector<double> fixed_times;

  void start() { Trace::add(label + ".start"); }
  void fixed_update() {
    fixed_deltas.push_back(world().delta_time());
    fixed_times.push_back(world().time().fixed_time);
    Trace::add(label + ".fixed_update");
  }
  void update() { Trace::add(label + ".update"); }
  void late_update() { Trace::add(label + ".late_update"); }
  static void describe(engine::TypeInfo<Stepper>&) {}
};

// A system's fixed step runs right after the components' fixed_update of the same step.
struct StepSystem : engine::WorldSystem {
  std::vector<float> dts;
  void fixed_step(engine::World&, float dt) override {
    dts.push_back(dt);
    Trace::add("system.fixed_step");
  }
};

void register_stepper(engine::Registry& r) {
  register_types(r);
  r.add<Stepper>("Stepper");
}

struct FixedStep : ::testing::Test {
  sky_test::CoreFixture f{register_stepper};
  engine::World& w = f.world;

  // A started Stepper whose trace starts empty.
  Stepper& started(const std::string& label = "s") {
    auto& s = f.object(label).add_component<Stepper>();
    s.label = label;
    f.step();
    Trace::events.clear();
    // Clearing the records does not turn back the world: its fixed_time and any carried remainder
    // stay as the first frame left them.
    s.fixed_deltas.clear();
    s.fixed_times.clear();
    return s;
  }

  // Counts by difference, as fixed_deltas keeps growing. The frame time stays set for later steps.
  int steps_in_frame(Stepper& s, float frame_seconds) {
    const size_t before = s.fixed_deltas.size();
    f.frame_time = frame_seconds;
    f.step();
    return int(s.fixed_deltas.size() - before);
  }
};

TEST_F(FixedStep, EachStepIsTwentyMillisecondsOfGameTime) {
  auto& s = started();
  // The frame inside started may already have moved the fixed time, so the expected times count
  // from here.
  const double fixed_before = w.time().fixed_time;
  f.frame_time = 0.1f;
  f.step();
  ASSERT_EQ(s.fixed_deltas.size(), 5u);
  for (size_t i = 0; i < s.fixed_deltas.size(); ++i) {
    EXPECT_FLOAT_EQ(s.fixed_deltas[i], 0.02f) << "delta_time inside fixed_update is the fixed step";
    // The time is advanced before the hook runs: the first step reads 0.02 past the start and the
    // fifth 0.1.
    EXPECT_NEAR(s.fixed_times[i], fixed_before + 0.02 * double(i + 1), 1e-6);
  }
  EXPECT_FLOAT_EQ(w.time().fixed_delta_time, engine::kFixedDeltaTime);
  EXPECT_FLOAT_EQ(w.delta_time(), 0.1f) << "outside the fixed step, delta_time is the frame's";
}

TEST_F(FixedStep, FixedUpdatesAndSystemStepsRunBeforeStartAndUpdate) {
  StepSystem system;
  // The world is given a pointer to a local, which has to be removed before the function ends,
  // because the world in the fixture outlives it.
  w.add_system(&system);
  started("a");
  f.object("b").add_component<Stepper>().label = "b";
  // Two steps of 0.02 s; the system follows the components in each one, not once after both.
  f.frame_time = 0.04f;
  f.step();
  // b was added this frame: it starts after the frame's fixed steps and takes its first one next frame.
  EXPECT_EQ(Trace::events,
            (Events{"a.fixed_update", "system.fixed_step", "a.fixed_update", "system.fixed_step", "b.start",
                    "a.update", "b.update", "a.late_update", "b.late_update"}));
  Trace::events.clear();
  f.frame_time = 0.02f;
  f.step();
  EXPECT_EQ(Trace::events, (Events{"a.fixed_update", "b.fixed_update", "system.fixed_step", "a.update",
                                   "b.update", "a.late_update", "b.late_update"}));
  for (float dt : system.dts) EXPECT_FLOAT_EQ(dt, 0.02f);
  w.remove_system(&system);
}

TEST_F(FixedStep, LongFrameRunsAtMostEightStepsAndDropsTheBacklog) {
  auto& s = started();
  // One second would hold 50 steps. Eight cover 0.16 s and the rest is dropped, or the next frame
  // would hit the cap too.
  EXPECT_EQ(steps_in_frame(s, 1.f), 8);
  EXPECT_EQ(steps_in_frame(s, 0.02f), 1) << "the time past the cap is not made up later";
}

TEST_F(FixedStep, NoStepAtTimeScaleZeroAndNothingOwedAfterward) {
  auto& s = started();
  w.set_time_scale(0);
  f.frame_time = 0.1f;
  // Three seconds of frame time at scale 0 add nothing to the accumulator; otherwise the 0.02 s
  // frame below would run more than one step.
  f.step(30);
  EXPECT_TRUE(s.fixed_deltas.empty());
  EXPECT_EQ(Trace::events.size(), 60u) << "update and late_update still run every frame";
  w.set_time_scale(1);
  EXPECT_EQ(steps_in_frame(s, 0.02f), 1);
}

// The remainder of a frame's game time carries into the next frame's steps.
struct CarryCase {
  // Unscaled; the game time of a frame is this times time_scale.
  float frame_seconds;
  float time_scale;
  std::vector<int> steps_per_frame;
};

TEST(FixedStepCarry, RemainderCarriesOverToLaterFrames) {
  // At 0.03 s the first frame runs one step and keeps 0.01; the second then has 0.04 and runs two.
  // A frame of 0.1 s at scale 0.3 also gives 0.03 s and the same pattern. At 0.05 s, two steps
  // leave 0.01, which makes 0.06 and three steps.
  const CarryCase cases[] = {
      {0.03f, 1.f, {1, 2, 1, 2, 1, 2}}, {0.01f, 1.f, {0, 1, 0, 1, 0, 1}}, {0.05f, 1.f, {2, 3, 2, 3}},
      {0.02f, 0.5f, {0, 1, 0, 1}},      {0.1f, 0.3f, {1, 2, 1, 2, 1}},
  };
  for (const CarryCase& c : cases) {
    // A new world for each case, so that no remainder passes from one case to the next.
    sky_test::CoreFixture f{register_stepper};
    auto& s = f.object().add_component<Stepper>();
    f.world.set_time_scale(0);
    f.step();  // starts s without passing game time, so the accumulator starts empty
    f.world.set_time_scale(c.time_scale);
    f.frame_time = c.frame_seconds;
    std::vector<int> got;
    for (size_t i = 0; i < c.steps_per_frame.size(); ++i) {
      const size_t before = s.fixed_deltas.size();
      f.step();
      got.push_back(int(s.fixed_deltas.size() - before));
    }
    EXPECT_EQ(got, c.steps_per_frame) << "frame " << c.frame_seconds << " s at scale " << c.time_scale;
  }
}

}  // namespace
