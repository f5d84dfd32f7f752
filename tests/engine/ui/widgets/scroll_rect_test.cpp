/*
 * Drives a horizontal scroll list with simulated touches and checks how its content moves during a
 * drag, after release and at its ends. Drag and click events go to a Recorder, which shows whether
 * a gesture counted as a scroll or as a press on the button inside the list. Content positions are
 * zero at the start of the strip and negative further along.
 */
#include <gtest/gtest.h>

#include "engine/ui/widgets/scroll_rect.h"
#include "tests/engine/ui/widgets/recorder.h"
#include "tests/engine/ui/widgets/ui_fixture.h"

namespace {

using engine::vec2;
using sky_test::Recorder;

// A 400x100 view centred on the screen (x 440 to 840) over a 1200-unit strip that starts at its left
// edge, with a button on the strip under the screen centre.
std::string scroll_scene(const char* movement, bool inertia) {
  // The movement name is inserted between quotes, while inertia goes in as a bare JSON true or
  // false.
  return std::string(R"([
  {"id": "sink", "name": "sink", "components": [{"type": "Recorder"}]},
  {"id": "canvas", "name": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "list", "name": "list", "components": [
      {"type": "RectTransform", "size_delta": [400, 100]}, {"type": "Image"},
      {"type": "ScrollRect", "content": {"ref": "strip"}, "vertical": false, "movement_type": ")") +
         movement + R"(", "inertia": )" + (inertia ? "true" : "false") + R"(,
       "on_begin_drag": [{"target": {"ref": "sink"}, "call": "hit_string", "string": "begin"}],
       "on_end_drag": [{"target": {"ref": "sink"}, "call": "hit_string", "string": "end"}]}],
     "children": [
      {"id": "strip", "name": "strip", "components": [{"type": "RectTransform",
        "anchor_min": [0, 0.5], "anchor_max": [0, 0.5], "pivot": [0, 0.5], "size_delta": [1200, 100]}],
       "children": [
        {"id": "level", "name": "level", "components": [
          {"type": "RectTransform", "anchor_min": [0, 0.5], "anchor_max": [0, 0.5],
           "anchored_position": [200, 0], "size_delta": [80, 80]},
          {"type": "Image"},
          {"type": "Button", "on_click": [{"target": {"ref": "sink"}, "call": "hit_string", "string": "click"}]}]}]}
    ]}]}
])";
}

struct ScrollFixture : sky_test::UiFixture {
  // The base constructor registers Recorder first; the scene loaded in the body names that type.
  ScrollFixture(const char* movement = "unrestricted", bool inertia = true)
      : UiFixture({1280, 720}, Recorder::add_to) {
    load(scroll_scene(movement, inertia));
  }
  engine::ScrollRect& list() { return comp<engine::ScrollRect>("list"); }
  vec2 pos() { return list().content_anchored_position(); }
  // Drags from the screen centre by `dx`, in steps of 50 pixels a frame (diagonal: y moves too).
  void drag_by(float dx) {
    touch_down(0, {640, 360});
    // A drag of -200 makes 4 moves, to x 590, 540, 490 and 440, with y rising by one each time.
    // Below 50 pixels there are no moves at all, only a press and a release elsewhere.
    const int steps = int(std::abs(dx) / 50);
    for (int i = 1; i <= steps; ++i) touch_move(0, {640 + dx * float(i) / float(steps), 360 + float(i)});
    touch_up(0, {640 + dx, 360 + float(steps)});
  }
};

TEST(UiScrollRect, DragMovesTheContentAlongItsAxesOnly) {
  // Without inertia the content stops at the release point, so exact positions can be compared.
  ScrollFixture f("unrestricted", false);
  f.drag_by(-200);
  EXPECT_FLOAT_EQ(f.pos().x, -200);
  EXPECT_FLOAT_EQ(f.pos().y, 0);
  EXPECT_EQ(Recorder::calls(),
            (std::vector<std::string>{"string begin", "string end"}));  // the drag is no click
  f.step(30);
  EXPECT_FLOAT_EQ(f.pos().x, -200);  // no inertia: it stays where it was let go
  // The strip is 1200 wide and the view 400, which leaves 800 to scroll; half of that is -400.
  f.list().set_normalized_position({0.5f, 0});
  EXPECT_FLOAT_EQ(f.pos().x, -400);
  f.ui.relayout();
  EXPECT_FLOAT_EQ(f.list().normalized_position().x, 0.5f);
}

TEST(UiScrollRect, InertiaGlidesOnSlowsDownAndStops) {
  ScrollFixture f;
  f.drag_by(-200);
  const float released = f.pos().x;
  EXPECT_LT(f.list().velocity().x, 0);
  // The huge starting value lets the first frame pass the slowing-down check.
  float last = released, last_step = 1e9f;
  for (int i = 0; i < 20; ++i) {
    f.step();
    const float step = last - f.pos().x;
    EXPECT_GT(step, 0);
    EXPECT_LT(step, last_step);  // slower every frame
    last_step = step;
    last = f.pos().x;
  }
  f.step(600);
  // The velocity has to reach exactly zero rather than fade forever, or the content would keep
  // creeping.
  EXPECT_EQ(f.list().velocity(), vec2(0));
  const float rest = f.pos().x;
  f.step(10);
  EXPECT_EQ(f.pos().x, rest);
  EXPECT_LT(rest, released - 100);
}

TEST(UiScrollRect, ElasticEndsGiveWayAndSpringBackWhileClampedOnesHold) {
  ScrollFixture elastic("elastic");
  // The touches are sent one by one here because the position must be read while the finger is
  // still down; drag_by would release it.
  elastic.touch_down(0, {640, 360});
  elastic.touch_move(0, {690, 360});
  elastic.touch_move(0, {740, 360});
  EXPECT_GT(elastic.pos().x, 0);
  EXPECT_LT(elastic.pos().x, 100);  // dragged 100 past the start, shown less
  elastic.touch_up(0, {740, 360});
  elastic.step(120);
  EXPECT_NEAR(elastic.pos().x, 0, 0.5);

  ScrollFixture clamped("clamped");
  clamped.drag_by(200);
  EXPECT_FLOAT_EQ(clamped.pos().x, 0);
  // The finger travels far beyond the range, but the content stops at 400 - 1200 = -800.
  clamped.drag_by(-2000);
  clamped.step(120);
  EXPECT_FLOAT_EQ(clamped.pos().x, -800);  // the strip's end meets the view's end
}

TEST(UiScrollRect, ATapOnContentStillClicksItsButton) {
  ScrollFixture f;
  // The button lies under the same point where drags start; without movement the list reports
  // neither a begin nor an end.
  f.tap({640, 360});
  EXPECT_EQ(Recorder::calls(), std::vector<std::string>{"string click"});
}

}  // namespace
