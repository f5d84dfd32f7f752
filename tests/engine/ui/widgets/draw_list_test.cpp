/*
 * Loads small scenes, runs a frame and inspects the quads the UI puts in its draw list: place,
 * size, colour, texture and fill. FakeTextures stands in for the texture provider, so sizes are
 * known in advance and its records show what the UI asked for. It has to be set before step,
 * because the frame is what asks for textures. Scene layout has y pointing up, while quads are
 * placed from the top left with y pointing down, so expected positions are flipped.
 */
#include <gtest/gtest.h>

#include "engine/render/frame_desc.h"
#include "engine/ui/text/arabic_shaper.h"
#include "engine/ui/widgets/graphics.h"
#include "tests/engine/ui/widgets/ui_fixture.h"

namespace {

using engine::UiFill;
using engine::vec2;

// Hands out fixed-size textures and remembers what it was asked for.
struct FakeTextures final : engine::UiTextureProvider {
  // Kept in the order of the requests; styles[i] belongs to texts[i].
  std::vector<std::string> texts, images;
  std::vector<engine::TextStyle> styles;
  int frames = 0;
  engine::UiTexture image(const std::string& path) override {
    images.push_back(path);
    // Images get id 11 and texts id 7, so a quad's texture tells which call it came from.
    return {11, {64, 64}};
  }
  engine::UiTexture text(std::string_view utf8, const engine::TextStyle& style) override {
    texts.emplace_back(utf8);
    styles.push_back(style);
    return {7, {100, 20}};
  }
  void end_frame() override { ++frames; }
};

TEST(UiDrawList, QuadsAreInScreenPixelsFromTheTopLeftInTreeOrder) {
  sky_test::UiFixture f;
  f.load(R"([{"id": "c", "name": "c", "components": [{"type": "Canvas"}], "children": [
    {"id": "a", "name": "a", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0],
      "pivot": [0, 0], "size_delta": [100, 50]}, {"type": "Image", "color": [1, 0, 0, 1], "sprite": "ui/a.png"}],
     "children": [{"id": "b", "name": "b", "components": [{"type": "RectTransform"}, {"type": "RawImage",
      "texture": "ui/b.png", "uv_rect": [0, 0, 0.5, 1]}]}]}]}])");
  FakeTextures tex;
  f.ui.set_texture_provider(&tex);
  f.step();
  const auto& q = f.ui.draw_list();
  ASSERT_EQ(q.size(), 2u);
  // The box sits in the bottom left corner and is 50 high, so on a 720 high screen its top edge is
  // at 720 - 50 = 670.
  EXPECT_EQ(q[0].position, vec2(0, 670));
  EXPECT_EQ(q[0].size, vec2(100, 50));
  EXPECT_EQ(q[0].colour, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(q[0].texture, 11u);
  // The parent's centre is at (50, 695), and half of 100 taken from each gives (0, 645). The child
  // may reach outside its parent.
  EXPECT_EQ(q[1].position, vec2(0, 645));  // the child's 100x100 box centred on its parent
  EXPECT_EQ(q[1].uv_rect, glm::vec4(0, 0, 0.5f, 1));
  EXPECT_EQ(tex.images, (std::vector<std::string>{"ui/a.png", "ui/b.png"}));
  // One step, so end_frame is called once, however many textures were asked for.
  EXPECT_EQ(tex.frames, 1);
}

TEST(UiDrawList, ImageFillReachesTheQuad) {
  struct Case {
    const char* fill;
    UiFill method;
    vec2 inside, outside;  // points of the quad in its own 0-1 space, y up
  };
  // Horizontal 0.3 fills from the left, so x 0.2 is covered and 0.5 is not. Vertical with origin 1
  // fills from the top. Radial with origin 2 starts at the top and goes clockwise, so a quarter
  // covers the top right. The last case leaves the origin at its default, the bottom, and goes
  // counter-clockwise, so its quarter is the bottom right.
  const Case cases[] = {
      {R"("fill_method": "horizontal", "fill_amount": 0.3)", UiFill::horizontal, {0.2f, 0.5f}, {0.5f, 0.5f}},
      {R"("fill_method": "vertical", "fill_origin": 1, "fill_amount": 0.5)",
       UiFill::vertical,
       {0.5f, 0.8f},
       {0.5f, 0.2f}},
      {R"("fill_method": "radial360", "fill_origin": 2, "fill_amount": 0.25)",
       UiFill::radial360,
       {0.8f, 0.8f},
       {0.2f, 0.8f}},
      {R"("fill_method": "radial360", "fill_clockwise": false, "fill_amount": 0.25)",
       UiFill::radial360,
       {0.8f, 0.2f},
       {0.2f, 0.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    sky_test::UiFixture f;
    f.load(std::string(R"([{"id": "c", "name": "c", "components": [{"type": "Canvas"}], "children": [
      {"id": "i", "name": "i", "components": [{"type": "RectTransform"}, {"type": "Image", )") +
           c.fill + "}]}]}]");
    f.step();
    ASSERT_EQ(f.ui.draw_list().size(), 1u);
    const engine::UiFillDesc fill = f.ui.draw_list()[0].fill;
    EXPECT_EQ(fill.method, c.method);
    EXPECT_TRUE(engine::ui_fill_covers(fill, c.inside));
    EXPECT_FALSE(engine::ui_fill_covers(fill, c.outside));
  }
}

TEST(UiDrawList, FillAmountMessageClampsAndShows) {
  sky_test::UiFixture f;
  f.load(R"([{"id": "c", "name": "c", "components": [{"type": "Canvas"}], "children": [
    {"id": "i", "name": "health", "components": [{"type": "RectTransform"},
      {"type": "Image", "fill_method": "horizontal", "fill_amount": 0.2}]}]}])");
  // 1.7 is above the range and ends up as 1; the 0.4 sent later is in range and arrives unchanged.
  // A step after each message brings the new amount into the draw list.
  f.world.send_message(f.get("health"), "set_fill_amount", 1.7f);
  f.step();
  EXPECT_FLOAT_EQ(f.ui.draw_list()[0].fill.amount, 1.f);
  f.world.send_message(f.get("health"), "set_fill_amount", 0.4f);
  f.step();
  EXPECT_FLOAT_EQ(f.ui.draw_list()[0].fill.amount, 0.4f);
}

TEST(UiDrawList, TextIsAlignedScaledAndTintedAndKeepsReadingOrder) {
  struct Case {
    const char* alignment;
    vec2 position;  // of the 100x20 text quad in a 300x100 box centred on the screen
  };
  // The box spans x 490 to 790 and y 310 to 410. The 100x20 text leaves 200 by 80 free: upper_left
  // uses none of it, middle_center half, giving (590, 350), and lower_right all, giving (690,
  // 390).
  const Case cases[] = {
      {"upper_left", {490, 310}},
      {"middle_center", {590, 350}},
      {"lower_right", {690, 390}},
  };
  const std::string arabic = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";  // "salam", logical order
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    sky_test::UiFixture f;
    f.load(std::string(R"([{"id": "c", "name": "c", "components": [{"type": "Canvas"}], "children": [
      {"id": "t", "name": "t", "components": [{"type": "RectTransform", "size_delta": [300, 100]},
        {"type": "Text", "font_size": 20, "color": [0, 1, 0, 0.5], "text": ")") +
           arabic + R"(", "alignment": ")" + c.alignment + R"("}]}]}])");
    // A fresh provider for each case, so the count of one text request below covers this case
    // alone.
    FakeTextures tex;
    f.ui.set_texture_provider(&tex);
    f.step();
    ASSERT_EQ(f.ui.draw_list().size(), 1u);
    const engine::UiQuad& q = f.ui.draw_list()[0];
    EXPECT_EQ(q.position, c.position);
    EXPECT_EQ(q.size, vec2(100, 20));
    EXPECT_EQ(q.colour, glm::vec4(0, 1, 0, 0.5f));
    ASSERT_EQ(tex.texts.size(), 1u);
    // In reading order: the renderer wraps first, then joins and orders each line.
    EXPECT_EQ(tex.texts[0], arabic);
    EXPECT_EQ(tex.styles[0].size_px, 20);
    EXPECT_EQ(tex.styles[0].wrap_width, 300);
    // The text is requested in white and the colour of the component is only on the quad, so the
    // tint is not applied twice.
    EXPECT_EQ(tex.styles[0].colour, glm::vec4(1));
  }
  // This screen is 1.5 times 1280x720 in both directions, so font size 20 is requested as 30
  // pixels. With wrap off, the wrap width passed on is 0 instead of the box width.
  sky_test::UiFixture big({1920, 1080});
  big.load(R"([{"id": "c", "name": "c", "components": [{"type": "Canvas"}], "children": [
      {"id": "t", "name": "t", "components": [{"type": "RectTransform", "size_delta": [300, 100]},
        {"type": "Text", "font_size": 20, "text": "x", "wrap": false}]}]}])");
  FakeTextures tex;
  big.ui.set_texture_provider(&tex);
  big.step();
  ASSERT_EQ(tex.styles.size(), 1u);
  EXPECT_EQ(tex.styles[0].size_px, 30);
  EXPECT_EQ(tex.styles[0].wrap_width, 0);
}

TEST(UiDrawList, HeadlessDrawsNoTextButKeepsTheBoxes) {
  sky_test::UiFixture f;
  f.load(R"([{"id": "c", "name": "c", "components": [{"type": "Canvas"}], "children": [
      {"id": "t", "name": "t", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "Text", "text": "hello"}]}]}])");
  // No texture provider is set here. The Text then adds no quad at all, while the Image beside it
  // still adds its box, with texture 0.
  f.step();
  ASSERT_EQ(f.ui.draw_list().size(), 1u);
  EXPECT_EQ(f.ui.draw_list()[0].texture, 0u);
}

}  // namespace
