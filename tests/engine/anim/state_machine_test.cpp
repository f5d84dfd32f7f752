/*
 * Runs a small controller with four states and looping constant clips through StateMachine, then
 * checks the error texts for bad controller data. The path is JSON to ControllerData by
 * parse_controller(), then to a BoundController that ties states to loaded clips, then to a
 * StateMachine that plays it. Tests set parameters or call play(), then update(), because
 * transitions are taken only during an update. Misuse at run time is logged and ignored, while bad
 * data throws AnimDataError.
 */
#include "engine/anim/state_machine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_error.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Makes a clip whose only key holds the root, the track with the empty path, at the given x. The
// pose's root x then tells which clip is playing, or how two are mixed.
std::shared_ptr<const Clip> hold(std::string name, float x, float length) {
  auto c = std::make_shared<Clip>();
  c->name = std::move(name);
  c->length = length;
  c->wrap = WrapMode::loop;
  c->tracks.push_back({"", {{0, {x, 0, 0}}}, {}, {}});
  return c;
}

// Without a "default_state" the machine starts in the first state, idle. The default mover_speed
// of 0.1 lies below the 0.15 threshold, so idle does not slip into walk until a test raises it.
// "walk" reuses the run clip at half speed, and "shoot" can be entered from the other states but
// needs both the trigger and some ammo.
constexpr const char* kController = R"({
  "parameters": [ { "name": "running", "type": "bool" },
                  { "name": "fire", "type": "trigger" },
                  { "name": "ammo", "type": "int", "default": 3 },
                  { "name": "mover_speed", "type": "float", "default": 0.1 } ],
  "states": [ { "name": "idle", "clip": "idle" },
              { "name": "run", "clip": "run", "tag": "moving" },
              { "name": "shoot", "clip": "shoot", "loop": false },
              { "name": "walk", "clip": "run", "speed": 0.5 } ],
  "transitions": [
    { "from": "idle", "to": "run", "conditions": [ { "parameter": "running", "mode": "if" } ], "duration": 0 },
    { "from": "run", "to": "idle", "conditions": [ { "parameter": "running", "mode": "if_not" } ], "duration": 0.5 },
    { "from": "any", "to": "shoot", "duration": 0,
      "conditions": [ { "parameter": "fire", "mode": "if" }, { "parameter": "ammo", "mode": "greater", "threshold": 0 } ] },
    { "from": "shoot", "to": "idle", "has_exit_time": true, "exit_time": 0.75, "duration": 0 },
    { "from": "idle", "to": "walk", "duration": 0,
      "conditions": [ { "parameter": "mover_speed", "mode": "greater", "threshold": 0.15 } ] } ] })";

class StateMachineTest : public ::testing::Test {
 protected:
  // Parses and binds afresh for each test. The clip library is local, so what the machine plays
  // must be kept alive through the returned controller.
  static std::shared_ptr<const BoundController> make() {
    ClipLibrary clips;
    clips.add(hold("idle", 0, 1));
    clips.add(hold("run", 10, 0.5f));
    clips.add(hold("shoot", 4, 2));
    auto data = std::make_shared<const ControllerData>(
        parse_controller(nlohmann::json::parse(kController), "c.json"));
    return std::make_shared<const BoundController>(data, clips);
  }
  // Works in each state here because all three clips animate the root.
  float root_x() const { return anim.pose().positions[size_t(anim.layout().find_slot(""))].x; }

  // Declared before `anim`, whose initialiser takes its address: members are built in this order
  // and destroyed in reverse, so the log outlives the machine.
  Log log;
  StateMachine anim{make(), &log};
};

TEST_F(StateMachineTest, StartsInDefaultStateWithDefaults) {
  EXPECT_EQ(anim.current_state_name(), "idle");
  EXPECT_EQ(anim.get_int("ammo"), 3);
  EXPECT_FLOAT_EQ(anim.get_float("mover_speed"), 0.1f);
  anim.update(0.25f);
  EXPECT_TRUE(anim.is_in_state("idle"));
  // A quarter second of idle's 1 s clip.
  EXPECT_NEAR(anim.normalized_time(), 0.25f, 1e-6f);
  EXPECT_FALSE(anim.is_in_transition());
}

TEST_F(StateMachineTest, BoolTransitionsAndTimedFadeBack) {
  anim.set_bool("running", true);
  // With a duration of 0 the switch is complete within this update: the pose already shows run's x
  // of 10, with no frame of idle in between.
  anim.update(0.1f);
  EXPECT_TRUE(anim.is_in_state("run"));
  EXPECT_TRUE(anim.current_state_has_tag("moving"));
  EXPECT_FLOAT_EQ(root_x(), 10.f);

  anim.set_bool("running", false);
  // This update only begins the fade; none of its 0.1 s counts towards it. That is why the next
  // 0.25 s gives a progress of exactly 0.5, and why idle ends at 0.5 and not 0.6.
  anim.update(0.1f);  // starts the 0.5 s fade to idle
  EXPECT_TRUE(anim.is_in_transition());
  EXPECT_TRUE(anim.is_in_state("run"));  // the source stays current until the fade ends
  EXPECT_EQ(anim.next_state_name(), "idle");
  anim.update(0.25f);
  EXPECT_NEAR(anim.transition_progress(), 0.5f, 1e-5f);
  // Halfway between run's 10 and idle's 0.
  EXPECT_NEAR(root_x(), 5.f, 1e-4f);
  anim.update(0.25f);
  EXPECT_TRUE(anim.is_in_state("idle"));
  EXPECT_FALSE(anim.is_in_transition());
  EXPECT_NEAR(anim.normalized_time(), 0.5f, 1e-5f);  // idle kept running through the fade
}

TEST_F(StateMachineTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
  anim.set_trigger("fire");
  // A trigger is read back through get_bool(), as there is no getter of its own in use here.
  EXPECT_TRUE(anim.get_bool("fire"));
  anim.update(0.1f);
  EXPECT_TRUE(anim.is_in_state("shoot"));
  EXPECT_FALSE(anim.get_bool("fire"));

  // A trigger whose transition cannot fire stays set until it can.
  anim.play("idle");
  // 0 is not greater than the threshold 0, so one of the two conditions fails and the trigger must
  // not be used up.
  anim.set_int("ammo", 0);
  anim.set_trigger("fire");
  anim.update(0.1f);
  EXPECT_TRUE(anim.is_in_state("idle"));
  EXPECT_TRUE(anim.get_bool("fire"));
  anim.reset_trigger("fire");
  EXPECT_FALSE(anim.get_bool("fire"));
}

TEST_F(StateMachineTest, AnyStateTransitionDoesNotReenterItsTarget) {
  anim.set_trigger("fire");
  anim.update(0.1f);
  ASSERT_TRUE(anim.is_in_state("shoot"));
  // Set again while shoot is already playing. Without the guard the "any" transition would match
  // and restart the clip, leaving the time at 0 instead of 0.5 s / 2 s = 0.25.
  anim.set_trigger("fire");
  anim.update(0.5f);
  EXPECT_TRUE(anim.is_in_state("shoot"));
  EXPECT_NEAR(anim.normalized_time(), 0.25f, 1e-5f);  // not restarted
}

TEST_F(StateMachineTest, ExitTimeIsHonoured) {
  anim.play("shoot");
  anim.update(1.4f);  // normalised 0.7 of a 2 s clip
  EXPECT_TRUE(anim.is_in_state("shoot"));
  // Moves from 0.7 to 0.8, so the exit point is crossed inside the step; landing exactly on 0.75
  // is not required.
  anim.update(0.2f);  // passes 0.75
  EXPECT_TRUE(anim.is_in_state("idle"));
}

TEST_F(StateMachineTest, NormalisedTimeCountsPastTheEndAndFollowsSpeeds) {
  // The second argument is a normalised start time, so one second of the 2 s clip adds 0.5 to 0.9.
  // The state does not loop, yet its time is not clamped at 1.
  anim.play("shoot", 0.9f);
  anim.update(1.f);  // to 1.4: its 0.75 exit point lay behind the start, the next is 1.75
  EXPECT_TRUE(anim.is_in_state("shoot"));
  EXPECT_NEAR(anim.normalized_time(), 1.4f, 1e-5f);
  anim.set_speed(0);
  anim.update(1.f);
  EXPECT_NEAR(anim.normalized_time(), 1.4f, 1e-5f);
  // The machine's speed multiplies that of the state, so it must be back at 1 before walk can
  // advance.
  anim.set_speed(1);
  anim.play("walk");
  // 0.5 s * 0.5 / 0.5 s = 0.5.
  anim.update(0.5f);  // state speed 0.5 over a 0.5 s clip
  EXPECT_NEAR(anim.normalized_time(), 0.5f, 1e-5f);
}

TEST_F(StateMachineTest, FloatConditionAndWrongParameterTypes) {
  // Has to exist before the faulty calls, since it is what collects their messages.
  LogCapture capture(log);
  anim.set_float("mover_speed", 0.2f);
  anim.update(0.01f);
  EXPECT_TRUE(anim.is_in_state("walk"));
  anim.set_bool("mover_speed", true);  // wrong type: ignored
  // Neither an unknown trigger nor an unknown state throws or disturbs the state being played.
  anim.set_trigger("nothing");
  anim.play("nowhere");
  EXPECT_TRUE(anim.is_in_state("walk"));
  EXPECT_TRUE(capture.contains("animation: no parameter \"mover_speed\" of that type"));
  EXPECT_TRUE(capture.contains("animation: no state named \"nowhere\""));
}

TEST(StateMachineData, UnknownClipNamesState) {
  // State "a" names no clip and is accepted; only "b" fails, and the message counts states from 0.
  auto data = std::make_shared<const ControllerData>(parse_controller(
      nlohmann::json::parse(R"({"states": [{"name": "a"}, {"name": "b", "clip": "gone"}]})"), "c.json"));
  try {
    BoundController bound(data, ClipLibrary{}, "c.json");
    // FAIL() records the failure and returns from the test, so reaching it means that nothing was
    // thrown. An exception of another type would pass the catch and be reported by gtest.
    FAIL() << "no error";
  } catch (const AnimDataError& e) {
    EXPECT_STREQ(e.what(), "c.json: states[1].clip: expected the name of a loaded clip, got \"gone\"");
  }
}

// One faulty controller and the full text expected for it. `name` becomes part of the test's name,
// so it must be unique and made of letters and digits.
struct BadController {
  const char* name;
  const char* json;
  const char* message;
};

class ControllerErrors : public ::testing::TestWithParam<BadController> {};

TEST_P(ControllerErrors, MessageNamesPathAndExpectation) {
  try {
    parse_controller(nlohmann::json::parse(GetParam().json), "c.json");
    FAIL() << "no error";
  } catch (const AnimDataError& e) {
    // Compares the whole text, so the file name, the path into the JSON, the expectation and the
    // value found are all fixed by the table below.
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// Each document breaks just one rule, so the expected message does not depend on the order in
// which the parser makes its checks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerErrors,
    ::testing::Values(
        BadController{"NoStates", R"({"states": []})",
                      "c.json: states: expected at least one state, got an empty array"},
        BadController{"UnknownDefault", R"({"states": [{"name": "a"}], "default_state": "b"})",
                      "c.json: default_state: expected the name of a state, got \"b\""},
        BadController{
            "BadType", R"({"parameters": [{"name": "p", "type": "string"}], "states": [{"name": "a"}]})",
            "c.json: parameters[0].type: expected one of bool, int, float, trigger, got \"string\""},
        BadController{
            "UnknownParameter", R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a",
                          "conditions": [{"parameter": "q", "mode": "if"}]}]})",
            "c.json: transitions[0].conditions[0].parameter: expected the name of a parameter, got \"q\""},
        BadController{
            "FlagModeOnNumber", R"({"parameters": [{"name": "n", "type": "float"}], "states": [{"name": "a"}],
                          "transitions": [{"from": "any", "to": "a", "conditions": [{"parameter": "n", "mode": "if"}]}]})",
            "c.json: transitions[0].conditions[0].mode: expected greater, less, equals or not_equals for a "
            "number parameter, got \"if\""},
        BadController{"NoThreshold",
                      R"({"parameters": [{"name": "n", "type": "int"}], "states": [{"name": "a"}],
                          "transitions": [{"from": "any", "to": "a", "conditions": [{"parameter": "n", "mode": "less"}]}]})",
                      "c.json: transitions[0].conditions[0]: expected a field \"threshold\""},
        BadController{
            "AlwaysFires", R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a"}]})",
            "c.json: transitions[0]: expected conditions or \"has_exit_time\": true (else it would fire "
            "every frame), got an object"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
