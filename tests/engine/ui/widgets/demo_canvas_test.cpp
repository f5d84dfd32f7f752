/*
 * Loads the real "demo" scene and checks it from the outside: the scripts its text panel shows,
 * and how its button and slider change other widgets. Objects are found by name, so renaming them
 * in the scene breaks these tests.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/text/utf8.h"
#include "engine/ui/widgets/graphics.h"
#include "engine/ui/widgets/slider.h"
#include "tests/engine/ui/widgets/ui_fixture.h"

namespace {

struct DemoFixture : sky_test::UiFixture {
  DemoFixture() {
    auto parsed = loader.parse_scene("demo");
    // Records the failure without returning, since GoogleTest's fatal assertions cannot be used in
    // a constructor.
    if (!parsed.ok()) ADD_FAILURE() << parsed.errors.front();
    loader.build(world, parsed);
    step();
  }
};

// Each line ends in a letter of its own script.
char32_t last_letter(const std::string& text) {
  const std::u32string cps = engine::utf8_decode(text);
  return cps.empty() ? 0 : cps.back();
}

TEST(UiDemoCanvas, ShowsNineScriptsFromDistinctBlocks) {
  DemoFixture f;
  std::set<char32_t> blocks;
  int texts = 0;
  for (engine::Text* t : f.get("Text Panel").get_components_in_children<engine::Text>()) {
    ++texts;
    // For example, U+0061 gives block 0 and U+0416 gives block 8. An empty text counts as block 0.
    blocks.insert(last_letter(t->text) >> 7);  // 128-code-point block of the last letter
  }
  EXPECT_EQ(texts, 9);
  EXPECT_GE(blocks.size(), 7u);  // Latin-based lines share blocks; the other scripts cannot
}

TEST(UiDemoCanvas, ButtonClickFillsTheDialAndTheSliderDrivesTheBar) {
  DemoFixture f;
  EXPECT_FLOAT_EQ(f.comp<engine::Image>("Radial Fill").fill_amount, 0.65f);
  const engine::UiNode button = f.rect("Button");
  f.tap((button.min + button.max) * 0.5f);
  EXPECT_FLOAT_EQ(f.comp<engine::Image>("Radial Fill").fill_amount, 1.f);
  EXPECT_EQ(f.comp<engine::Text>("Status").text, "Clicked!");

  const engine::UiNode slider = f.rect("Slider");
  // Nine tenths of the way across and halfway up, so the value expected is 0.9.
  f.tap({slider.min.x + (slider.max.x - slider.min.x) * 0.9f, (slider.min.y + slider.max.y) * 0.5f});
  EXPECT_NEAR(f.comp<engine::Slider>("Slider").value, 0.9f, 1e-4);
  EXPECT_NEAR(f.comp<engine::Image>("Bar").fill_amount, 0.9f, 1e-4);
}

}  // namespace
