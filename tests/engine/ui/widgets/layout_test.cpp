/*
 * Tests where the UI layout puts rectangles and which objects it takes in. Scenes are loaded from
 * JSON through the fixture, changed, laid out again and then read back as pixel rectangles with y
 * pointing up. The expected values are worked out by hand, except in the last test, which compares
 * the long-lived layout of the UI system with one built from nothing. Reading through rect() lays
 * out first; code that reads ui.layout() directly has to call relayout() itself after a change.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/widgets/canvas.h"
#include "tests/engine/ui/widgets/ui_fixture.h"

namespace {

using engine::vec2;

// Each child covers one rule: corner hangs from the top right by its pivot, inner is placed
// relative to corner, band stretches with its parent, grown is scaled about its pivot, and plain
// has no RectTransform, so in_plain is placed against the canvas rectangle.
constexpr const char* kTree = R"([
  {"id": "canvas", "name": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "corner", "name": "corner", "components": [{"type": "RectTransform",
      "anchor_min": [1, 1], "anchor_max": [1, 1], "pivot": [1, 1],
      "anchored_position": [-10, -20], "size_delta": [100, 50]}], "children": [
      {"id": "inner", "name": "inner", "components": [{"type": "RectTransform",
        "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
        "anchored_position": [5, 5], "size_delta": [10, 10]}]}]},
    {"id": "band", "name": "band", "components": [{"type": "RectTransform",
      "anchor_min": [0, 0], "anchor_max": [1, 0.5], "size_delta": [-40, -20]}]},
    {"id": "grown", "name": "grown", "scale": [2, 2, 1], "components": [{"type": "RectTransform",
      "pivot": [0, 0], "size_delta": [10, 10]}]},
    {"id": "plain", "name": "plain", "children": [
      {"id": "in_plain", "name": "in_plain", "components": [{"type": "RectTransform",
        "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "size_delta": [20, 20]}]}]}
  ]}
])";

// Expected lower left and upper right corners in pixels, for each of the two window sizes.
struct Case {
  const char* name;
  vec2 min, max;          // at 1280x720
  vec2 min_big, max_big;  // at 1920x1080
};

TEST(UiLayout, AnchorsPivotsAndScaleFollowTheWindowSize) {
  // Corner at 1280x720: the pivot lands at (1280 - 10, 720 - 20) = (1270, 700), and the 100x50
  // size reaches back to (1170, 650). At 1920x1080 offsets and sizes grow by 1.5, so the pivot is
  // (1905, 1050) and the size 150x75. Band spans 1280x360 by its anchors, less 40 and 20, shared
  // evenly between both sides: (20, 10) to (1260, 350).
  const Case cases[] = {
      {"corner", {1170, 650}, {1270, 700}, {1755, 975}, {1905, 1050}},
      {"inner", {1175, 655}, {1185, 665}, {1762.5f, 982.5f}, {1777.5f, 997.5f}},
      {"band", {20, 10}, {1260, 350}, {30, 15}, {1890, 525}},
      {"grown", {640, 360}, {660, 380}, {960, 540}, {990, 570}},
      {"in_plain", {0, 0}, {20, 20}, {0, 0}, {30, 30}},
  };
  sky_test::UiFixture f;
  f.load(kTree);
  // Going back to the small window shows that nothing of the larger layout is kept.
  for (bool big : {false, true, false}) {
    f.ui.set_screen_size(big ? glm::ivec2(1920, 1080) : glm::ivec2(1280, 720));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (big ? " at 1920x1080" : " at 1280x720"));
      const engine::UiNode n = f.rect(c.name);
      const vec2 lo = big ? c.min_big : c.min, hi = big ? c.max_big : c.max;
      EXPECT_NEAR(n.min.x, lo.x, 1e-3);
      EXPECT_NEAR(n.min.y, lo.y, 1e-3);
      EXPECT_NEAR(n.max.x, hi.x, 1e-3);
      EXPECT_NEAR(n.max.y, hi.y, 1e-3);
    }
  }
}

TEST(UiLayout, OtherAspectRatiosBlendWidthAndHeight) {
  engine::Canvas c;
  EXPECT_FLOAT_EQ(c.scale_for({1280, 720}), 1.f);
  // The width ratio is 2 and the height ratio 1. The halfway blend is geometric, 2^0.5 * 1^0.5; an
  // arithmetic mean would give 1.5.
  EXPECT_FLOAT_EQ(c.scale_for({2560, 720}), std::sqrt(2.f));  // the default blends halfway
  c.match_width_or_height = 0;
  EXPECT_FLOAT_EQ(c.scale_for({2560, 720}), 2.f);
  c.match_width_or_height = 1;
  EXPECT_FLOAT_EQ(c.scale_for({2560, 720}), 1.f);
}

TEST(UiLayout, InactiveObjectsAndDisabledCanvasesAreLeftOut) {
  sky_test::UiFixture f;
  f.load(kTree);
  // Both references are taken while the objects are active, since a lookup by name does not find
  // inactive ones.
  engine::GameObject& corner = f.get("corner");
  engine::GameObject& inner = f.get("inner");
  corner.set_active(false);
  f.ui.relayout();
  EXPECT_EQ(f.ui.layout().find(&corner), nullptr);
  // Inner is still switched on itself; it drops out because its parent is inactive.
  EXPECT_EQ(f.ui.layout().find(&inner), nullptr);
  EXPECT_NE(f.ui.layout().find(&f.get("band")), nullptr);
  f.comp<engine::Canvas>("canvas").set_enabled(false);
  f.ui.relayout();
  EXPECT_TRUE(f.ui.layout().nodes().empty());
}

// Layouts follow each other frame after frame; after any change of shape the index must still find
// every node, and nothing of an earlier shape may linger.
TEST(UiLayout, EachLayoutMatchesAFreshOneWhateverChangedBefore) {
  sky_test::UiFixture f;
  f.load(R"([{"id": "canvas", "name": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "a", "name": "a", "components": [{"type": "RectTransform", "size_delta": [10, 10]}]},
    {"id": "b", "name": "b", "components": [{"type": "RectTransform", "size_delta": [20, 20]}],
     "children": [{"id": "b1", "name": "b1", "components": [{"type": "RectTransform"}]}]},
    {"id": "spare", "name": "spare", "active": false, "components": [{"type": "RectTransform"}]}]}])");
  engine::GameObject& a = f.get("a");
  engine::GameObject& b = f.get("b");
  engine::GameObject& b1 = f.get("b1");
  engine::GameObject& spare = *f.get("canvas").transform().children().back();  // inactive: not found by name
  // The steps build on each other, so their order matters. By the time objects are removed, b1 is
  // a child of spare and disappears with it, leaving only a out of the four.
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"nothing", [] {}},
      {"one object swapped for another, same count", [&] { a.set_active(false), spare.set_active(true); }},
      {"siblings reordered", [&] { spare.transform().set_sibling_index(0); }},
      {"a child moved to another parent", [&] { b1.transform().set_parent(&spare.transform(), false); }},
      {"a rectangle resized",
       [&] {
         f.comp<engine::RectTransform>("b").size_delta = {300, 40};
       }},
      {"objects added back", [&] { a.set_active(true); }},
      {"objects removed", [&] { b.set_active(false), spare.set_active(false); }},
      {"everything back", [&] { b.set_active(true), spare.set_active(true); }},
  };
  const engine::UiTypes types(f.world.registry());
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    f.ui.relayout();
    // This layout has no history, so any difference from the reused one comes from state carried
    // over between builds.
    engine::UiLayout fresh(types);
    fresh.build({&f.comp<engine::Canvas>("canvas")}, vec2(f.ui.screen_size()));
    const auto& got = f.ui.layout().nodes();
    // Stops here on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), fresh.nodes().size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].object, fresh.nodes()[i].object) << i;
      EXPECT_EQ(got[i].min, fresh.nodes()[i].min) << i;
      EXPECT_EQ(got[i].max, fresh.nodes()[i].max) << i;
      // The index has to lead to the very entry in nodes(), not merely to an equal one.
      EXPECT_EQ(f.ui.layout().find(got[i].object), &got[i]) << i;
    }
    // The loop above sees only objects that are in the layout; this one also catches index entries
    // left behind for objects that have gone.
    for (engine::GameObject* o : {&a, &b, &b1, &spare})
      EXPECT_EQ(f.ui.layout().find(o) != nullptr, fresh.find(o) != nullptr) << o->name();
  }
}

}  // namespace
