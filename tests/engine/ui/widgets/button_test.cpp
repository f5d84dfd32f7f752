/*
 * Drives a button with simulated touches and a key, and checks the actions it runs, the state it
 * shows to polling and the colour it draws. The scene in kButton aims its actions at a sink object
 * whose Recorder lists the calls as text, so comparing the whole list also checks their order.
 * Keys and touches given straight to the input go between begin_frame and world.frame. The last
 * test loads broken scenes and checks only the errors they give.
 */
#include <gtest/gtest.h>

#include "engine/ui/widgets/button.h"
#include "tests/engine/ui/widgets/recorder.h"
#include "tests/engine/ui/widgets/ui_fixture.h"

namespace {

using Calls = std::vector<std::string>;
using sky_test::Recorder;

// The fire box is 100x100 and centred on the 1280x720 screen, so it spans x 590 to 690 and y 310
// to 410: {640, 360} and {645, 362} hit it, {100, 100} misses. The five on_click entries cover the
// four argument kinds and a call without one. The tests rely on their number and order.
constexpr const char* kButton = R"([
  {"id": "sink", "name": "sink", "components": [{"type": "Recorder"}]},
  {"id": "canvas", "name": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "fire", "name": "fire", "components": [
      {"type": "RectTransform", "size_delta": [100, 100]}, {"type": "Image"},
      {"type": "Button", "key": "space", "pressed_color": [0.5, 0.5, 0.5, 1],
       "on_down": [{"target": {"ref": "sink"}, "call": "hit_string", "string": "down"}],
       "on_up": [{"target": {"ref": "sink"}, "call": "hit_string", "string": "up"}],
       "on_click": [
         {"target": {"ref": "sink"}, "call": "hit_int", "int": 3},
         {"target": {"ref": "sink"}, "call": "hit_float", "float": 0.5},
         {"target": {"ref": "sink"}, "call": "hit_string", "string": "go"},
         {"target": {"ref": "sink"}, "call": "hit_bool", "bool": true},
         {"target": {"ref": "sink"}, "call": "hit_none"}]}]}]}
])";

struct ButtonFixture : sky_test::UiFixture {
  ButtonFixture() : UiFixture({1280, 720}, Recorder::add_to) { load(kButton); }
  engine::Button& button() { return comp<engine::Button>("fire"); }
  // The Image is the only graphic in the scene, so quad 0 is the button. Run a frame first: at()
  // throws while the draw list is empty.
  glm::vec4 drawn_colour() { return ui.draw_list().at(0).colour; }
};

TEST(UiButton, ClickDeliversEveryArgumentKindInOrder) {
  ButtonFixture f;
  f.touch_down(0, {640, 360});
  EXPECT_EQ(Recorder::calls(), Calls{"string down"});
  // A few pixels from where the finger went down but still inside the box, so it counts as a
  // click. on_up runs before the on_click actions.
  f.touch_up(0, {645, 362});
  EXPECT_EQ(Recorder::calls(),
            (Calls{"string down", "string up", "int 3", "float 0.500000", "string go", "bool true", "none"}));
}

TEST(UiButton, ReleasingElsewhereRunsOnUpButNoClick) {
  ButtonFixture f;
  f.touch_down(0, {640, 360});
  f.touch_move(0, {100, 100});
  // Sliding off the box does not end the press; only lifting the finger does. The place of the
  // release then decides whether there is a click.
  EXPECT_TRUE(f.button().is_pressed());
  f.touch_up(0, {100, 100});
  EXPECT_EQ(Recorder::calls(), (Calls{"string down", "string up"}));
  EXPECT_FALSE(f.button().is_pressed());
}

TEST(UiButton, HeldKeyHoldsTheButtonLikeAFinger) {
  ButtonFixture f;
  f.step();
  // Taken after a frame has drawn the button at rest, to compare with once the key is up again.
  const glm::vec4 normal = f.drawn_colour();
  f.world.input().begin_frame();
  f.world.input().key_down("space");
  f.world.frame(f.frame_time);
  f.step(5);
  EXPECT_TRUE(f.button().is_pressed());
  EXPECT_EQ(Recorder::calls(), Calls{"string down"});  // once, however long it is held
  EXPECT_EQ(f.drawn_colour(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
  f.world.input().begin_frame();
  f.world.input().key_up("space");
  f.world.frame(f.frame_time);
  EXPECT_FALSE(f.button().is_pressed());
  // One down, one up and the five on_click actions: letting go of the key clicks as well, with no
  // pointer over the button.
  EXPECT_EQ(Recorder::calls().size(), 7u);
  EXPECT_EQ(Recorder::calls()[1], "string up");
  EXPECT_EQ(f.drawn_colour(), normal);
}

// A tap shorter than a frame: its key was pressed and released between two frames.
TEST(UiButton, KeyTapInsideOneFrameClicksOnce) {
  ButtonFixture f;
  f.step();
  f.world.input().begin_frame();
  f.world.input().key_down("space");
  f.world.input().key_up("space");
  f.world.frame(f.frame_time);
  f.step(3);
  EXPECT_EQ(Recorder::calls(),
            (Calls{"string down", "string up", "int 3", "float 0.500000", "string go", "bool true", "none"}));
  EXPECT_FALSE(f.button().is_pressed());
}

// What polls a button every frame (a held fire button) sees a press and release that both fell
// between two frames, in that frame only.
TEST(UiButton, APressAndReleaseInsideOneFrameShowsToPollingForThatFrame) {
  // The first pass taps by touch, the second by key, and both must look the same to polling.
  for (bool by_key : {false, true}) {
    ButtonFixture f;
    f.step();
    EXPECT_FALSE(f.button().held_or_tapped());
    f.world.input().begin_frame();
    if (by_key) {
      f.world.input().key_down("space");
      f.world.input().key_up("space");
    } else {
      f.world.input().touch_down(0, {640, 360});
      f.world.input().touch_up(0, {640, 360});
    }
    f.world.frame(f.frame_time);
    // is_pressed tells the state after both events, so polling it alone would miss the tap;
    // held_or_tapped keeps it visible until the next frame.
    EXPECT_FALSE(f.button().is_pressed()) << by_key;
    EXPECT_TRUE(f.button().held_or_tapped()) << by_key;
    f.step();
    EXPECT_FALSE(f.button().held_or_tapped()) << by_key;
  }
}

TEST(UiButton, NotInteractableOrHiddenButtonsDoNothing) {
  ButtonFixture f;
  f.button().interactable = false;
  f.tap({640, 360});
  // Made interactable again so that the second tap can fail only because the object is inactive.
  f.button().interactable = true;
  f.get("fire").set_active(false);
  f.tap({640, 360});
  f.world.input().key_down("space");
  f.step();
  EXPECT_TRUE(Recorder::calls().empty());
}

TEST(UiButton, GoneTargetIsLoggedAndSkipped) {
  ButtonFixture f;
  f.world.destroy(f.get("sink"));
  f.step();
  f.tap({640, 360});
  EXPECT_TRUE(f.logged("'fire': the target of \"hit_int\" is gone"));
}

TEST(UiButton, MalformedActionsAreDataErrorsWithTheirPath) {
  struct Bad {
    const char* action;
    const char* message;
  };
  // In order: two arguments at once, an unknown key, no call name, and an argument of the wrong
  // type.
  const Bad cases[] = {
      {R"({"target": {"ref": "c"}, "call": "x", "int": 1, "float": 2})", "only one argument allowed"},
      {R"({"target": {"ref": "c"}, "call": "x", "value": 1})", "unknown action key \"value\""},
      {R"({"target": {"ref": "c"}})", "missing \"call\""},
      {R"({"target": {"ref": "c"}, "call": "x", "int": "1"})", "expected an integer"},
  };
  sky_test::UiFixture f;
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.action);
    // The action becomes the first on_click entry of the only component of the only object, which
    // gives the path expected below. Its target refers to that same object, so the reference
    // resolves and the one error left is the one under test.
    const auto errors = f.load_errors(
        std::string(R"([{"id": "c", "components": [{"type": "Button", "on_click": [)") + b.action + "]}]}]");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad.json: objects[0].components[0].on_click[0]"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find(b.message), std::string::npos) << errors[0];
  }
  // A wrong enum name is a data error too, and its message lists the accepted names.
  const auto fill =
      f.load_errors(R"([{"id": "i", "components": [{"type": "Image", "fill_method": "radial90"}]}])");
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_NE(fill[0].find("fill_method: expected one of \"none\" \"horizontal\" \"vertical\" \"radial360\""),
            std::string::npos)
      << fill[0];
}

}  // namespace
