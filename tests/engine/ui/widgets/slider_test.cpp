/*
 * Presses and drags a slider through simulated touches and checks its value, the rectangles of its
 * fill and handle, and the change events that a Recorder collects. The canvas scale is 1 at the
 * fixture's screen size, so scene units equal pixels and a value follows directly from x: (x -
 * 540) / 200 on a plain left-to-right slider.
 */
#include <gtest/gtest.h>

#include "engine/ui/widgets/slider.h"
#include "tests/engine/ui/widgets/recorder.h"
#include "tests/engine/ui/widgets/ui_fixture.h"

namespace {

using sky_test::Recorder;

// A 200-unit slider centred on the screen: its track runs from x 540 to 740.
std::string slider_scene(const char* extra) {
  // The extra text follows a finished property, so it must be empty or start with a comma.
  return std::string(R"([
  {"id": "sink", "name": "sink", "components": [{"type": "Recorder"}]},
  {"id": "canvas", "name": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "zoom", "name": "zoom", "components": [
      {"type": "RectTransform", "size_delta": [200, 20]}, {"type": "Image"},
      {"type": "Slider", "fill_rect": {"ref": "fill"}, "handle_rect": {"ref": "handle"},
       "on_value_changed": [{"target": {"ref": "sink"}, "call": "hit_float"}])") +
         extra + R"(}],
     "children": [
      {"id": "fill", "name": "fill", "components": [{"type": "RectTransform", "size_delta": [0, 0]}, {"type": "Image"}]},
      {"id": "handle", "name": "handle", "components": [{"type": "RectTransform", "size_delta": [10, 0]}, {"type": "Image"}]}
    ]}]}
])";
}

struct SliderFixture : sky_test::UiFixture {
  explicit SliderFixture(const char* extra = "") : UiFixture({1280, 720}, Recorder::add_to) {
    load(slider_scene(extra));
  }
  engine::Slider& slider() { return comp<engine::Slider>("zoom"); }
};

TEST(UiSlider, DragSetsTheValueAndMovesFillAndHandle) {
  SliderFixture f;
  // The press alone already sets the value: (590 - 540) / 200 = 0.25. Finger 3 shows that the
  // slider follows the finger that pressed it, whatever its number.
  f.touch_down(3, {590, 360});
  EXPECT_FLOAT_EQ(f.slider().value, 0.25f);
  EXPECT_TRUE(f.slider().is_dragging());
  EXPECT_EQ(f.world.input().touch_count(), 0);  // the slider keeps its finger
  f.touch_move(3, {690, 300});                  // leaving the track vertically keeps the drag
  EXPECT_FLOAT_EQ(f.slider().value, 0.75f);
  const engine::UiNode fill = f.rect("fill"), handle = f.rect("handle");
  // The fill runs from the track's start to the value: 540 + 0.75 * 200 = 690, where the handle is
  // centred too.
  EXPECT_FLOAT_EQ(fill.min.x, 540);
  EXPECT_FLOAT_EQ(fill.max.x, 690);
  EXPECT_FLOAT_EQ((handle.min.x + handle.max.x) / 2, 690);
  // Far beyond the track's end the value is held at the maximum.
  f.touch_move(3, {2000, 360});
  EXPECT_FLOAT_EQ(f.slider().value, 1.f);
  f.touch_up(3, {2000, 360});
  EXPECT_FALSE(f.slider().is_dragging());
  // One call per change; letting go at the same value adds none.
  EXPECT_EQ(Recorder::calls(),
            (std::vector<std::string>{"float 0.250000", "float 0.750000", "float 1.000000"}));
}

TEST(UiSlider, WholeNumbersRangeAndDirection) {
  struct Case {
    const char* extra;
    float x;
    float value;
  };
  // A third of the way along 0 to 10 gives 3.3, rounded to 3. The middle of -1 to 1 is 0. From
  // right to left, x 590 is 1 - 0.25 = 0.75.
  const Case cases[] = {
      {R"(, "min_value": 0, "max_value": 10, "whole_numbers": true)", 540 + 200 * 0.33f, 3},
      {R"(, "min_value": -1, "max_value": 1)", 640, 0},
      {R"(, "direction": "right_to_left")", 590, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    SliderFixture f(c.extra);
    f.tap({c.x, 360});
    EXPECT_NEAR(f.slider().value, c.value, 1e-5);
  }
}

TEST(UiSlider, SettingTheSameValueAgainIsNoChange) {
  SliderFixture f;
  f.slider().set_value(0.4f);
  f.slider().set_value(0.4f);
  // This changes the value but sends no event, so the record keeps just the first 0.4.
  f.slider().set_value_without_notify(0.9f);
  EXPECT_EQ(Recorder::calls(), std::vector<std::string>{"float 0.400000"});
  EXPECT_FLOAT_EQ(f.slider().value, 0.9f);
}

}  // namespace
