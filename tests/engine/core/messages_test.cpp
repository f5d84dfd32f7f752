/*
 * Sends named operations to objects and checks who receives them, in what order and with which
 * converted argument; the last test covers lookup by tag. Recorder and Other write to the shared
 * Trace or store the argument in a field, and the tests read both back. Messages run within the
 * send call, so no frame is needed, except where a destroyed object has to disappear.
 */
#include <gtest/gtest.h>

#include "test_components.h"
#include "tests/support/core_fixture.h"

using namespace core_test;
using engine::Value;

namespace {

struct Messages : ::testing::Test {
  sky_test::CoreFixture f{register_types};
  engine::World& w = f.world;
};

TEST_F(Messages, SameOperationOnTwoComponentsRunsBothInComponentOrder) {
  auto& o = f.object();
  o.add_component<Recorder>().label = "a";
  // Placed between two Recorders, so that handling one component type after the other would show
  // as a wrong order.
  o.add_component<Other>();
  o.add_component<Recorder>().label = "b";
  Trace::events.clear();
  o.send_message("ping");
  EXPECT_EQ(Trace::events, (std::vector<std::string>{"a.ping", "other.ping", "b.ping"}));
}

TEST_F(Messages, ArgumentConversions) {
  auto& o = f.object();
  auto& r = o.add_component<Recorder>();
  struct Case {
    const char* op;
    Value arg;
    int want_int;
    float want_float;
  };
  const Case cases[] = {
      {"take_int", Value(7), 7, 0},         {"take_int", Value(2.9f), 2, 0},  // float to int truncates
      {"take_int", Value(-2.9f), -2, 0},    {"take_float", Value(3), 0, 3.f},
      {"take_float", Value(1.5f), 0, 1.5f},
  };
  for (const auto& c : cases) {
    // Clears what the last case left. The want of 0 for the other field then also shows that the
    // operation set only its own.
    r.int_arg = 0;
    r.float_arg = 0;
    o.send_message(c.op, c.arg);
    EXPECT_EQ(r.int_arg, c.want_int) << c.op;
    EXPECT_FLOAT_EQ(r.float_arg, c.want_float) << c.op;
  }
}

TEST_F(Messages, OperationWithoutParameterIgnoresArgument) {
  auto& o = f.object();
  o.add_component<Recorder>();
  Trace::events.clear();
  // Neither a string nor a number stops the call, although take_int would refuse the string.
  o.send_message("ping", Value(std::string("ignored")));
  o.send_message("ping", Value(3));
  EXPECT_EQ(Trace::events.size(), 2u);
}

TEST_F(Messages, NoReceiverIsDroppedAndWrongKindIsLoggedAndSkipped) {
  auto& o = f.object();
  auto& r = o.add_component<Recorder>();
  o.send_message("no_such_operation", Value(1));
  o.send_message("take_int", Value(std::string("x")));
  EXPECT_EQ(r.int_arg, 0);
  // Exactly one line: the unknown operation is dropped without a log entry, and only the string
  // sent to take_int is reported.
  ASSERT_EQ(f.capture.lines().size(), 1u);
  EXPECT_NE(f.capture.lines()[0].find("expected a number"), std::string::npos);
}

TEST_F(Messages, UpwardsReachesAncestorsInOrder) {
  auto& root = f.object("root");
  auto& mid = w.create_object("mid", &root.transform());
  auto& leaf = w.create_object("leaf", &mid.transform());
  root.add_component<Recorder>().label = "root";
  mid.add_component<Recorder>().label = "mid";
  leaf.add_component<Recorder>().label = "leaf";
  Trace::events.clear();
  // Starts with the leaf itself and then climbs; the broadcast below goes the other way, from the
  // root down.
  leaf.send_message_upwards("ping");
  EXPECT_EQ(Trace::events, (std::vector<std::string>{"leaf.ping", "mid.ping", "root.ping"}));
  Trace::events.clear();
  root.broadcast_message("ping");
  EXPECT_EQ(Trace::events, (std::vector<std::string>{"root.ping", "mid.ping", "leaf.ping"}));
}

TEST_F(Messages, InactiveObjectsReceiveNothingDisabledComponentsDo) {
  auto& o = f.object();
  auto& r = o.add_component<Recorder>();
  r.set_enabled(false);
  Trace::events.clear();
  o.send_message("ping");
  EXPECT_EQ(Trace::events, std::vector<std::string>{"r.ping"});
  o.set_active(false);
  o.send_message("ping");
  // The trace was not cleared, so the same single entry means that the second send added nothing.
  EXPECT_EQ(Trace::events, std::vector<std::string>{"r.ping"});
}

TEST_F(Messages, TagIndexFollowsRetagActivationAndDestruction) {
  auto& a = f.object("a");
  auto& b = f.object("b");
  a.set_tag("enemy_soldier");
  b.set_tag("enemy_soldier");
  EXPECT_EQ(w.count_with_tag("enemy_soldier"), 2u);
  a.set_tag("dead_soldier");  // a retagged object stops being found at once
  // a is still active and differs only in its tag, so the index must have dropped it from the old
  // tag when the new one was set.
  EXPECT_EQ(w.find_all_with_tag("enemy_soldier"), std::vector<engine::GameObject*>{&b});
  EXPECT_EQ(w.find_with_tag("dead_soldier"), &a);
  b.set_active(false);
  EXPECT_EQ(w.find_with_tag("enemy_soldier"), nullptr);
  b.set_active(true);
  EXPECT_EQ(w.find_with_tag("enemy_soldier"), &b);
  // A child of an inactive parent is not found either.
  auto& child = w.create_object("c", &a.transform());
  child.set_tag("wood");
  // The child's own flag stays on; the index goes by the state of the whole parent chain, in both
  // directions.
  a.set_active(false);
  EXPECT_EQ(w.find_with_tag("wood"), nullptr);
  a.set_active(true);
  EXPECT_EQ(w.find_with_tag("wood"), &child);
  w.destroy(b);
  // Removal waits for the end of the frame, so the tag lookup is checked only after a step.
  f.step();
  EXPECT_EQ(w.find_with_tag("enemy_soldier"), nullptr);
}

}  // namespace
