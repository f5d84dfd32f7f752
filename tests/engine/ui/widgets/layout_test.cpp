#include <gtest/gtest.h>

#include "engine/ui/widgets/canvas.h"
#include "tests/engine/ui/widgets/ui_fixture.h"

namespace {

using engine::vec2;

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

struct Case {
  const char* name;
  vec2 min, max;          // at 1280x720
  vec2 min_big, max_big;  // at 1920x1080
};

TEST(UiLayout, AnchorsPivotsAndScaleFollowTheWindowSize) {
  const Case cases[] = {
      {"corner", {1170, 650}, {1270, 700}, {1755, 975}, {1905, 1050}},
      {"inner", {1175, 655}, {1185, 665}, {1762.5f, 982.5f}, {1777.5f, 997.5f}},
      {"band", {20, 10}, {1260, 350}, {30, 15}, {1890, 525}},
      {"grown", {640, 360}, {660, 380}, {960, 540}, {990, 570}},
      {"in_plain", {0, 0}, {20, 20}, {0, 0}, {30, 30}},
  };
  sky_test::UiFixture f;
  f.load(kTree);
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
  EXPECT_FLOAT_EQ(c.scale_for({2560, 720}), std::sqrt(2.f));  // the default blends halfway
  c.match_width_or_height = 0;
  EXPECT_FLOAT_EQ(c.scale_for({2560, 720}), 2.f);
  c.match_width_or_height = 1;
  EXPECT_FLOAT_EQ(c.scale_for({2560, 720}), 1.f);
}

TEST(UiLayout, InactiveObjectsAndDisabledCanvasesAreLeftOut) {
  sky_test::UiFixture f;
  f.load(kTree);
  engine::GameObject& corner = f.get("corner");
  engine::GameObject& inner = f.get("inner");
  corner.set_active(false);
  f.ui.relayout();
  EXPECT_EQ(f.ui.layout().find(&corner), nullptr);
  EXPECT_EQ(f.ui.layout().find(&inner), nullptr);
  EXPECT_NE(f.ui.layout().find(&f.get("band")), nullptr);
  f.comp<engine::Canvas>("canvas").set_enabled(false);
  f.ui.relayout();
  EXPECT_TRUE(f.ui.layout().nodes().empty());
}

}  // namespace
