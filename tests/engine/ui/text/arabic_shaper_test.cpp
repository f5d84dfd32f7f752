#include "engine/ui/text/arabic_shaper.h"

#include <gtest/gtest.h>

#include "engine/ui/text/utf8.h"

namespace engine {
namespace {

std::u32string shaped(std::u32string_view logical) {
  return utf8_decode(shape_arabic_for_ltr(utf8_encode(logical)));
}

// Expected code points come from the Unicode presentation-form tables, written left to right as they
// must appear on screen.
TEST(ArabicShaper, KnownWordsBecomeJoinedFormsInVisualOrder) {
  struct Case {
    const char* what;
    std::u32string logical;
    std::u32string visual;
  };
  const Case cases[] = {
      // seen initial, lam-alef final ligature (alef's slot disappears), meem isolated
      {"salam", U"\u0633\u0644\u0627\u0645", U"\uFEE1\uFEFC\uFEB3"},
      // alef isolated, lam initial, ain medial, reh final, beh initial, yeh medial, teh marbuta final
      {"al-arabiya", U"\u0627\u0644\u0639\u0631\u0628\u064A\u0629",
       U"\uFE94\uFEF4\uFE91\uFEAE\uFECC\uFEDF\uFE8D"},
      // a lone lam-alef is the isolated ligature
      {"la", U"\u0644\u0627", U"\uFEFB"},
  };
  for (const Case& c : cases) EXPECT_EQ(shaped(c.logical), c.visual) << c.what;
}

TEST(ArabicShaper, TextWithoutArabicIsUnchangedByteForByte) {
  const std::string cases[] = {"PLAY",
                               "ÇOK İYİ ğ",
                               "ВЫХОД",
                               "开始游戏",
                               "Tiếp tục",
                               "",
                               "a\xFF"
                               "b"};
  for (const std::string& s : cases) EXPECT_EQ(shape_arabic_for_ltr(s), s);
}

TEST(ArabicShaper, MixedTextKeepsNumbersAndLatinReadingLeftToRight) {
  struct Case {
    const char* what;
    std::u32string logical;
    std::u32string visual;
  };
  const Case cases[] = {
      // Arabic first: a right-to-left line, so the number ends up on the left, digits still in order.
      {"word then number", U"\u0639\u0645\u0644\u0629 100", U"100 \uFE94\uFEE0\uFEE4\uFECB"},
      // Latin first: a left-to-right line; only the Arabic word is reversed and joined.
      {"latin then word", U"OK \u0646\u0639\u0645", U"OK \uFEE2\uFECC\uFEE7"},
      // Each line is its own paragraph.
      {"two lines", U"\u0644\u0627\nOK", U"\uFEFB\nOK"},
  };
  for (const Case& c : cases) EXPECT_EQ(shaped(c.logical), c.visual) << c.what;
}

// Lines cut from one paragraph: each is ordered on its own, keeps the paragraph's direction, and
// keeps the joining the whole paragraph gave it.
TEST(ArabicShaper, ParagraphLinesAreOrderedOneByOne) {
  // "salam alaykum" and "OK la": words of five and two letters
  const BidiParagraph rtl(U"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645");
  EXPECT_TRUE(rtl.right_to_left());
  EXPECT_EQ(rtl.visual(0, 4), U"\uFEE1\uFEFC\uFEB3");  // the first word alone, its ligature kept
  EXPECT_EQ(rtl.visual(5, 10), shaped(U"\u0639\u0644\u064A\u0643\u0645"));
  EXPECT_EQ(rtl.visual(0, 10), shaped(U"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645"));
  EXPECT_EQ(rtl.visual(7, 3), U"");

  // A left-to-right paragraph: the Latin stays first, the Arabic word is joined and reversed.
  const BidiParagraph ltr(U"OK \u0644\u0627 GO");
  EXPECT_FALSE(ltr.right_to_left());
  EXPECT_EQ(ltr.visual(0, 5), U"OK \uFEFB");
  EXPECT_EQ(ltr.visual(6, 8), U"GO");
}

}  // namespace
}  // namespace engine
