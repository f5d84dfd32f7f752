#include <gtest/gtest.h>

#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/graphics.h"
#include "tests/engine/ui/widgets/ui_fixture.h"

namespace {

using engine::TouchPhase;
using engine::vec2;

// Two canvases, the one with the higher sort order listed first; inside the low one, two overlapping
// siblings, the first with a child that overlaps the second.
constexpr const char* kStack = R"([
  {"id": "high", "name": "high", "components": [{"type": "Canvas", "sort_order": 5}], "children": [
    {"id": "top_box", "name": "top_box", "components": [
      {"type": "RectTransform", "anchored_position": [400, 0], "size_delta": [100, 100]},
      {"type": "Image"}, {"type": "Button"}]}]},
  {"id": "low", "name": "low", "components": [{"type": "Canvas"}], "children": [
    {"id": "under", "name": "under", "components": [
      {"type": "RectTransform", "size_delta": [200, 200]}, {"type": "Image"}, {"type": "Button"}],
     "children": [
      {"id": "under_child", "name": "under_child", "components": [
        {"type": "RectTransform", "anchored_position": [100, 0], "size_delta": [100, 100]},
        {"type": "Image"}]}]},
    {"id": "over", "name": "over", "components": [
      {"type": "RectTransform", "anchored_position": [130, 0], "size_delta": [100, 100]},
      {"type": "Image"}]},
    {"id": "low_box", "name": "low_box", "components": [
      {"type": "RectTransform", "anchored_position": [400, 0], "size_delta": [100, 100]},
      {"type": "Image"}, {"type": "Button"}]},
    {"id": "label", "name": "label", "components": [
      {"type": "RectTransform", "anchored_position": [-400, 0], "size_delta": [100, 100]},
      {"type": "Text", "text": "not a target"}]}
  ]}
])";

std::string hit_name(sky_test::UiFixture& f, vec2 p) {
  f.ui.relayout();
  engine::GameObject* o = f.ui.hit_test(p);
  return o ? o->name() : "-";
}

TEST(UiInput, TopMostWidgetTakesTheHit) {
  sky_test::UiFixture f;
  f.load(kStack);
  const vec2 centre{640, 360};
  // Screen point -> widget expected on top there.
  EXPECT_EQ(hit_name(f, centre + vec2(400, 0)), "top_box");     // higher sort order, though loaded first
  EXPECT_EQ(hit_name(f, centre + vec2(90, 0)), "over");         // later sibling over the earlier's child
  EXPECT_EQ(hit_name(f, centre + vec2(60, 0)), "under_child");  // child over its parent
  EXPECT_EQ(hit_name(f, centre + vec2(-80, 0)), "under");
  EXPECT_EQ(hit_name(f, centre + vec2(-400, 0)), "-");  // text is no target by default
  EXPECT_EQ(hit_name(f, {5, 5}), "-");

  f.comp<engine::Image>("over").raycast_target = false;
  EXPECT_EQ(hit_name(f, centre + vec2(90, 0)), "under_child");
  f.get("under_child").set_active(false);
  EXPECT_EQ(hit_name(f, centre + vec2(90, 0)), "under");
  f.get("high").set_active(false);
  EXPECT_EQ(hit_name(f, centre + vec2(400, 0)), "low_box");
}

TEST(UiInput, OnlyTheTopButtonIsPressedAndItsTouchIsClaimed) {
  sky_test::UiFixture f;
  f.load(kStack);
  f.touch_down(0, {1040, 360});
  EXPECT_TRUE(f.comp<engine::Button>("top_box").is_pressed());
  EXPECT_FALSE(f.comp<engine::Button>("low_box").is_pressed());
  EXPECT_EQ(f.world.input().touch_count(), 0);
  EXPECT_EQ(f.world.input().raw_touches().size(), 1u);
}

TEST(UiInput, TouchesOverNoWidgetOrAPlainImageReachTheGame) {
  sky_test::UiFixture f;
  f.load(kStack);
  f.touch_down(0, {5, 5});            // nothing there
  f.touch_down(1, {640 + 120, 360});  // an image without a handler
  EXPECT_EQ(f.world.input().touch_count(), 2);
}

// The phases the game reads for a mouse drag (finger 0), one input event per frame.
std::vector<TouchPhase> drag_phases(sky_test::UiFixture& f, vec2 from, size_t& seen_by_game) {
  std::vector<TouchPhase> phases;
  seen_by_game = 0;
  auto record = [&] {
    const auto& raw = f.world.input().raw_touches();
    if (!raw.empty()) phases.push_back(raw[0].phase);
    seen_by_game += f.world.input().touches().size();
  };
  f.touch_down(0, from);
  record();
  f.touch_move(0, from + vec2(30, 0));
  record();
  f.step();
  record();
  f.touch_move(0, from + vec2(60, 10));
  record();
  f.touch_up(0, from + vec2(60, 10));
  record();
  f.step();
  record();
  return phases;
}

TEST(UiInput, MouseDragPhasesAndWhoSeesThem) {
  const std::vector<TouchPhase> expected{TouchPhase::began, TouchPhase::moved, TouchPhase::stationary,
                                         TouchPhase::moved, TouchPhase::ended};
  sky_test::UiFixture f;
  f.load(kStack);
  size_t seen = 0;
  EXPECT_EQ(drag_phases(f, {100, 100}, seen), expected);
  EXPECT_EQ(seen, 5u);  // over no widget: the game sees every frame of it
  EXPECT_EQ(drag_phases(f, {1040, 360}, seen), expected);
  EXPECT_EQ(seen, 0u);  // began on a button: the game never sees it
  EXPECT_FALSE(f.comp<engine::Button>("top_box").is_pressed());
}

}  // namespace
