#include "engine/ui/text/text_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/text/arabic_shaper.h"
#include "engine/ui/text/font_library.h"
#include "system_fonts.h"

namespace engine {
namespace {

long alpha_sum(const TextImage& img) {
  long s = 0;
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) s += img.rgba[i];
  return s;
}

int alpha_at(const TextImage& img, int x, int y) {
  return img.rgba[(static_cast<std::size_t>(y) * img.w + x) * 4 + 3];
}

// Opaque extent of columns [x0, x1): {top row, bottom row, mean column}; rows -1 when blank.
struct Extent {
  int top = -1;
  int bottom = -1;
  double centre_x = -1;
};
Extent extent(const TextImage& img, int x0, int x1, int threshold = 128) {
  Extent e;
  double sx = 0;
  long n = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = x0; x < x1; ++x)
      if (alpha_at(img, x, y) >= threshold) {
        if (e.top < 0) e.top = y;
        e.bottom = y;
        sx += x;
        ++n;
      }
  if (n) e.centre_x = sx / n;
  return e;
}

class TextRendererTest : public SystemFontsTest {
 protected:
  static TextStyle px(int size) {
    TextStyle s;
    s.size_px = size;
    return s;
  }
};

TEST_F(TextRendererTest, EveryScriptDrawsVisibleTextOfPlausibleSize) {
  TextRenderer r(*fonts_);
  struct Case {
    const char* language;
    std::string text;
    int chars;
  };
  const Case cases[] = {
      {"English", "PLAY", 4},       {"Turkish", "DÜĞME ğ", 7}, {"Vietnamese", "Tiếp tục ệ", 10},
      {"Russian", "ИГРАТЬ Ж", 8},   {"Arabic", "العربية", 7},  {"Chinese", "开始游戏", 4},
      {"Japanese", "ゲームの", 4},  {"Spanish", "AÑADIR", 6},  {"Portuguese", "Configurações", 13},
      {"French", "Paramètres", 10}, {"Indonesian", "MAIN", 4},
  };
  const int size = 32;
  for (const Case& c : cases) {
    const TextImage img = r.render_uncached(c.text, px(size));
    ASSERT_EQ(img.rgba.size(), static_cast<std::size_t>(img.w) * img.h * 4) << c.language;
    EXPECT_GT(extent(img, 0, img.w, 250).top, -1) << c.language << ": no opaque pixel";
    EXPECT_GE(img.w, c.chars * size / 4) << c.language;
    EXPECT_LE(img.w, c.chars * size * 3 / 2) << c.language;
    EXPECT_GE(img.h, size) << c.language;
    EXPECT_LE(img.h, size * 5 / 2) << c.language;  // Arabic faces keep tall lines for stacked marks
  }
}

TEST_F(TextRendererTest, FacesOfOneLineShareTheBaseline) {
  TextRenderer r(*fonts_);
  const int size = 64;
  // Measure the Latin letter alone, then the glyph of the other face next to it.
  for (const char* other : {"中", "\uFE8D" /* alef, which stands on the line */}) {
    const TextImage h_only = r.render_uncached("H", px(size));
    const TextImage mixed = r.render_uncached(std::string("H") + other, px(size));
    const Extent h = extent(mixed, 0, h_only.w);
    const Extent o = extent(mixed, h_only.w, mixed.w);
    ASSERT_GE(o.top, 0) << other;
    // Both glyphs stand on the baseline: their feet are within a few pixels of each other.
    EXPECT_NEAR(o.bottom, h.bottom, size * 0.1) << other;
  }
}

TEST_F(TextRendererTest, AlignmentPlacesEachLineInTheBox) {
  TextRenderer r(*fonts_);
  struct Case {
    TextAlign align;
    double expected_fraction;  // where the short line's ink centre sits across the image
  };
  for (const Case& c :
       {Case{TextAlign::left, 0.0}, Case{TextAlign::centre, 0.5}, Case{TextAlign::right, 1.0}}) {
    TextStyle s = px(32);
    s.align = c.align;
    const TextImage img = r.render_uncached("I\nIIIIIIIIIIII", s);
    // Ink of the first line only: the upper half of the image.
    double sx = 0;
    long n = 0;
    for (int y = 0; y < img.h / 2; ++y)
      for (int x = 0; x < img.w; ++x)
        if (alpha_at(img, x, y) > 128) sx += x, ++n;
    ASSERT_GT(n, 0);
    EXPECT_NEAR(sx / n / img.w, c.expected_fraction, 0.1) << static_cast<int>(c.align);
  }
}

TEST_F(TextRendererTest, WrappingBreaksLinesWithoutLosingGlyphs) {
  TextRenderer r(*fonts_);
  struct Case {
    const char* what;
    const char* text;
    int wrap;
    int min_lines;
  };
  const Case cases[] = {
      {"words", "ONE TWO THREE FOUR FIVE", 120, 3},
      {"chinese, no spaces", "开始游戏开始游戏", 80, 3},
      {"word longer than the box", "ABCDEFGHIJKL", 50, 3},
  };
  for (const Case& c : cases) {
    const TextImage one_line = r.render_uncached(c.text, px(24));
    TextStyle s = px(24);
    s.wrap_width = c.wrap;
    const TextImage wrapped = r.render_uncached(c.text, s);
    EXPECT_EQ(wrapped.w, c.wrap) << c.what;
    EXPECT_GE(wrapped.h, one_line.h * c.min_lines) << c.what;
    // Nothing clipped: the ink is the same amount as on one line (edges may differ by antialiasing).
    EXPECT_NEAR(static_cast<double>(alpha_sum(wrapped)), static_cast<double>(alpha_sum(one_line)),
                alpha_sum(one_line) * 0.03)
        << c.what;
  }
}

// Rows [top, top + part.h) of `img` from its left edge hold exactly `part`.
bool holds_at(const TextImage& img, const TextImage& part, int top) {
  if (part.w > img.w || top + part.h > img.h) return false;
  for (int y = 0; y < part.h; ++y)
    for (int x = 0; x < part.w; ++x)
      if (alpha_at(img, x, top + y) != alpha_at(part, x, y)) return false;
  return true;
}

// Text arrives in reading order. A right-to-left paragraph is cut into lines first, so its first
// words stay on the top line, and each line is then joined and ordered on its own; a line reads
// as that part of the text would alone.
TEST_F(TextRendererTest, RightToLeftParagraphsWrapInReadingOrder) {
  TextRenderer r(*fonts_);
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // in reading order
  };
  const Case cases[] = {
      {"two words", {"سلام", "عليكم"}},
      {"three lines with a number", {"تمت إضافة", "100 عملة", "إلى مجموعك"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string paragraph;
    int widest = 0;
    std::vector<TextImage> alone;
    for (const std::string& l : c.lines) {
      paragraph += (paragraph.empty() ? "" : " ") + l;
      alone.push_back(r.render_uncached(l, px(28)));
      widest = std::max(widest, alone.back().w);
    }
    TextStyle s = px(28);
    s.wrap_width = widest + 4;  // each part fits alone, no two together
    const TextImage wrapped = r.render_uncached(paragraph, s);
    ASSERT_EQ(wrapped.h, alone[0].h * static_cast<int>(c.lines.size()));
    for (std::size_t i = 0; i < alone.size(); ++i)
      EXPECT_TRUE(holds_at(wrapped, alone[i], alone[0].h * static_cast<int>(i))) << "line " << i;
  }
}

TEST_F(TextRendererTest, LineSpacingScalesTheDistanceBetweenBaselines) {
  TextRenderer r(*fonts_);
  const int line = r.render_uncached("A", px(30)).h;
  TextStyle s = px(30);
  EXPECT_EQ(r.render_uncached("A\nA", s).h, 2 * line);
  s.line_spacing = 2.0f;
  EXPECT_EQ(r.render_uncached("A\nA", s).h, 3 * line);
  s.line_spacing = 1.0f;
  EXPECT_EQ(r.render_uncached("A\n\nA", s).h, 3 * line);  // an empty line still takes its place
}

TEST_F(TextRendererTest, ColourIsUniformAndAlphaCarriesTheCoverage) {
  TextRenderer r(*fonts_);
  TextStyle s = px(28);
  s.colour = {1.0f, 0.5f, 0.0f, 0.5f};
  const TextImage img = r.render_uncached("Wg", s);
  int max_alpha = 0;
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    ASSERT_EQ(img.rgba[i], 255);
    ASSERT_EQ(img.rgba[i + 1], 128);
    ASSERT_EQ(img.rgba[i + 2], 0);
    max_alpha = std::max<int>(max_alpha, img.rgba[i + 3]);
  }
  EXPECT_NEAR(max_alpha, 128, 1);
}

TEST_F(TextRendererTest, BoldDrawsHeavierStrokesInEveryScript) {
  TextRenderer r(*fonts_);
  for (std::string text : {std::string("LEVEL"), std::string("关卡"), std::string("سلام")}) {
    TextStyle s = px(32);
    const long regular = alpha_sum(r.render_uncached(text, s));
    s.bold = true;
    EXPECT_GT(alpha_sum(r.render_uncached(text, s)), regular * 11 / 10) << text;
  }
}

TEST_F(TextRendererTest, EmptyTextIsAnEmptyImage) {
  TextRenderer r(*fonts_);
  const auto img = r.render("", px(20));
  EXPECT_EQ(img->w, 0);
  EXPECT_EQ(img->h, 0);
  EXPECT_TRUE(img->rgba.empty());
}

TEST_F(TextRendererTest, CacheReturnsTheSameImageAndEvictsTheLeastRecent) {
  TextRenderer r(*fonts_, 2);
  const TextStyle s = px(20);
  const auto play = r.render("PLAY", s);
  EXPECT_EQ(r.render("PLAY", s), play);

  TextStyle bigger = s;
  bigger.size_px = 21;
  const auto big = r.render("PLAY", bigger);  // a different style is a different entry
  EXPECT_NE(big, play);
  EXPECT_GT(big->h, play->h);

  r.render("PLAY", s);   // PLAY becomes the most recent
  r.render("STORE", s);  // so the bigger PLAY leaves
  EXPECT_EQ(r.cache_size(), 2u);
  EXPECT_TRUE(r.is_cached("PLAY", s));
  EXPECT_TRUE(r.is_cached("STORE", s));
  EXPECT_FALSE(r.is_cached("PLAY", bigger));
  EXPECT_EQ(r.render("PLAY", s), play);
}

}  // namespace
}  // namespace engine
