/*
 * Tests the two ways a component can put work off: coroutines started with start_routine and named
 * operations scheduled with invoke. A routine runs at once up to its first wait and is then
 * resumed from the frame, between update and late_update. Waits and delayed calls count game time
 * unless they ask for real time, and both are tied to the component that owns them. Tests step the
 * fixture and look at the shared Trace or at counters the routines change.
 */
#include <gtest/gtest.h>

#include "test_components.h"
#include "tests/support/core_fixture.h"

using namespace core_test;
using Events = std::vector<std::string>;

namespace {

struct Routines : ::testing::Test {
  sky_test::CoreFixture f{register_types};
  engine::World& w = f.world;
};

// The label is taken by value because the coroutine keeps its own copy across waits; the world is
// held by reference and must outlive the routine.
engine::Routine waiter(std::string label, engine::World& w) {
  Trace::add(label + ".begin");
  co_await engine::next_frame();
  Trace::add(label + ".frame " + std::to_string(w.time().frame_count));
  co_await engine::wait_seconds(0.5);
  Trace::add(label + ".seconds");
}

TEST_F(Routines, RunAtOnceThenResumeAfterUpdateBeforeLateUpdate) {
  auto& o = f.object();
  auto& r = o.add_component<Recorder>();
  f.step();
  Trace::events.clear();
  r.start_routine(waiter("w", w));
  EXPECT_EQ(Trace::events, (Events{"w.begin"}));
  Trace::events.clear();
  f.step();
  EXPECT_EQ(Trace::events, (Events{"r.update", "w.frame 2", "r.late_update"}));
}

TEST_F(Routines, NothingWaitsThroughTimeScaleZeroExceptRealTime) {
  auto& r = f.object().add_component<Recorder>();
  f.step();
  w.set_time_scale(0);
  int real_done = 0, game_done = 0;
  // The counter is a parameter, not a capture: the lambda object is gone after this statement, and
  // captures would dangle when the routine resumes.
  r.start_routine([](int& n) -> engine::Routine {
    co_await engine::wait_real_seconds(0.2);
    ++n;
  }(real_done));
  r.start_routine([](int& n) -> engine::Routine {
    co_await engine::wait_seconds(0.2);
    ++n;
  }(game_done));
  r.invoke("later", 0.2f);
  f.step(60);
  EXPECT_EQ(real_done, 1);
  EXPECT_EQ(game_done, 0);
  EXPECT_TRUE(r.is_invoking("later"));
  w.set_time_scale(1);
  f.run_game_seconds(0.1f);
  EXPECT_EQ(game_done, 0) << "the delay counts game time only";
  // 0.1 and 0.15 make 0.25 s of game time, past the 0.2 s delay. The 60 frames at scale 0 counted
  // for nothing.
  f.run_game_seconds(0.15f);
  EXPECT_EQ(game_done, 1);
  EXPECT_FALSE(r.is_invoking("later"));
}

TEST_F(Routines, DelayedCallScheduledAtTimeScaleZeroRunsAfterResumeAndDelay) {
  auto& r = f.object().add_component<Recorder>();
  f.step();
  w.set_time_scale(0);
  const double t0 = w.time().time;
  r.invoke("later", 1.0f);
  f.step(200);
  EXPECT_EQ(std::count_if(Trace::events.begin(), Trace::events.end(),
                          [](const std::string& e) { return e.starts_with("r.later"); }),
            0);
  w.set_time_scale(1);
  f.run_game_seconds(1.05f);
  auto it = std::find_if(Trace::events.begin(), Trace::events.end(),
                         [](const std::string& e) { return e.starts_with("r.later@"); });
  ASSERT_NE(it, Trace::events.end());
  // Skips the eight characters of the prefix "r.later@" to read the number behind it; the small
  // tolerance allows for rounding.
  EXPECT_GE(std::stod(it->substr(8)), t0 + 1.0 - 1e-6);
}

TEST_F(Routines, SchedulingTwiceRunsTwiceAndCancelStopsAll) {
  auto& r = f.object().add_component<Recorder>();
  r.invoke("ping", 0.1f);
  r.invoke("ping", 0.1f);
  f.run_game_seconds(0.2f);
  EXPECT_EQ(std::count(Trace::events.begin(), Trace::events.end(), "r.ping"), 2);
  r.invoke("ping", 0.1f);
  r.cancel_invoke("ping");
  f.run_game_seconds(0.2f);
  // Still the two from before, as the trace is not cleared: the cancelled call added none.
  EXPECT_EQ(std::count(Trace::events.begin(), Trace::events.end(), "r.ping"), 2);
}

TEST_F(Routines, DelayedCallsDieWithTheirOwner) {
  auto& o = f.object();
  auto& r = o.add_component<Recorder>();
  r.invoke("ping", 0.1f);
  w.destroy(o);
  f.run_game_seconds(0.3f);
  EXPECT_EQ(std::count(Trace::events.begin(), Trace::events.end(), "r.ping"), 0);
}

struct Looper : engine::Component {
  // Schedules itself again with no delay, so a new call is due as soon as one has run, and
  // draining the queue would never end without a limit.
  void again() { invoke("again", 0); }
  static void describe(engine::TypeInfo<Looper>& t) { t.operation("again", &Looper::again); }
};

TEST(RunawayDelayedCalls, StopWithAClearErrorInsteadOfHanging) {
  sky_test::CoreFixture f([](engine::Registry& r) { r.add<Looper>("Looper"); });
  auto& l = f.object().add_component<Looper>();
  l.invoke("again", 0);
  // Returning from here at all is half of the test; the logged error is the other half.
  f.step(2);
  ASSERT_FALSE(f.capture.lines().empty());
  EXPECT_NE(f.capture.lines()[0].find("delayed calls: more than"), std::string::npos);
}

TEST_F(Routines, StopOnDeactivateAndByName) {
  auto& o = f.object();
  auto& r = o.add_component<Recorder>();
  int ticks = 0;
  auto ticker = [](int& n) -> engine::Routine {
    // Never finishes by itself, so the count stops only when the routine is stopped from outside.
    for (;;) {
      co_await engine::next_frame();
      ++n;
    }
  };
  r.start_routine(ticker(ticks), "tick");
  f.step(3);
  // The start runs only to the first wait, and each of the three frames then adds one.
  EXPECT_EQ(ticks, 3);
  o.set_active(false);
  // Activating the object again does not bring the routine back; it has to be started anew.
  o.set_active(true);
  f.step(3);
  EXPECT_EQ(ticks, 3) << "deactivation stops routines";
  r.start_routine(ticker(ticks), "tick");
  f.step(2);
  r.stop_routine("tick");
  f.step(2);
  // The 3 from before and 2 from the second routine; the frames after stop_routine add none.
  EXPECT_EQ(ticks, 5);
}

TEST_F(Routines, NestedRoutineRunsToItsEndFirst) {
  auto& r = f.object().add_component<Recorder>();
  auto inner = []() -> engine::Routine {
    Trace::add("inner.begin");
    co_await engine::next_frame();
    Trace::add("inner.end");
  };
  // Captures inner by reference, which holds because both lambdas are locals that live until the
  // last resume.
  auto outer = [&]() -> engine::Routine {
    Trace::add("outer.begin");
    co_await inner();
    Trace::add("outer.end");
  };
  Trace::events.clear();
  r.start_routine(outer());
  EXPECT_EQ(Trace::events, (Events{"outer.begin", "inner.begin"}));
  // One frame is enough: when inner ends, outer goes on in the same step without waiting for
  // another.
  f.step();
  auto at = [&](const char* e) { return std::find(Trace::events.begin(), Trace::events.end(), e); };
  // Checked first, because a missing entry gives the end iterator, and any event found would
  // compare as earlier than that.
  ASSERT_NE(at("outer.end"), Trace::events.end());
  EXPECT_LT(at("inner.end"), at("outer.end"));
}

TEST_F(Routines, WaitUntilPredicate) {
  auto& r = f.object().add_component<Recorder>();
  bool flag = false, done = false;
  r.start_routine([](bool& f, bool& d) -> engine::Routine {
    // Inside the lambda f is the flag, not the fixture. The predicate reads the test's variable
    // through the reference, so a later change is seen.
    co_await engine::wait_until([&f] { return f; });
    d = true;
  }(flag, done));
  f.step(3);
  EXPECT_FALSE(done);
  flag = true;
  // Setting the flag resumes nothing by itself; the predicate is asked again during the frame.
  f.step();
  EXPECT_TRUE(done);
}

}  // namespace
