/*
 * Checks how FontLibrary picks a face for a code point, cuts text into runs of one face, and
 * reports what it cannot find. The fixture tests share the log and library that SystemFontsTest
 * builds once per suite, so they depend on the fonts installed on the machine, and what the
 * library remembers from one test carries into the next. The missing-file test builds its own log
 * and library from a list of one face.
 */
#include "engine/ui/text/font_library.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/text/arabic_shaper.h"
#include "engine/ui/text/utf8.h"
#include "system_fonts.h"

namespace engine {
namespace {

class FontLibraryTest : public SystemFontsTest {};

TEST_F(FontLibraryTest, EveryLanguageOfTheGameFindsAFaceThatHasTheGlyph) {
  ASSERT_TRUE(fonts_->ready());
  struct Case {
    const char* language;
    char32_t cp;
    const char* family_part;  // the face meant for that script, not a last-resort one
  };
  const Case cases[] = {
      {"English", U'W', "Sans"},
      {"Turkish", U'ğ', "Sans"},
      {"Turkish", U'İ', "Sans"},
      {"Vietnamese", U'ệ', "Sans"},
      {"Vietnamese", U'ơ', "Sans"},
      {"Russian", U'Ж', "Sans"},
      {"Arabic", U'ع', "Arabic"},
      {"Arabic shaped", 0xFECB, "Arabic"},
      {"Arabic lam-alef", 0xFEFB, "Arabic"},
      {"Chinese", U'中', "CJK"},
      {"Japanese", U'の', "CJK"},
      {"Japanese", U'ゲ', "CJK"},
      {"Spanish", U'ñ', "Sans"},
      {"Portuguese", U'ã', "Sans"},
      {"French", U'è', "Sans"},
      {"Indonesian", U'g', "Sans"},
  };
  for (const Case& c : cases) {
    const int face = fonts_->face_for(c.cp);
    // Fatal, because -1 means no face was found and would index outside chain() below.
    ASSERT_GE(face, 0) << c.language;
    EXPECT_TRUE(fonts_->has_glyph(face, c.cp)) << c.language;
    EXPECT_NE(fonts_->chain()[face].family.find(c.family_part), std::string::npos)
        << c.language << " went to " << fonts_->chain()[face].family;
  }
}

TEST_F(FontLibraryTest, ShapedArabicIsCoveredGlyphForGlyph) {
  for (char32_t cp : utf8_decode(shape_arabic_for_ltr("العربية لا سلام")))
    EXPECT_GE(fonts_->face_for(cp), 0) << static_cast<uint32_t>(cp);
}

TEST_F(FontLibraryTest, RunsSplitWhereTheFaceChangesAndKeepSpacesAndMarksWithTheirWord) {
  const int latin = fonts_->face_for(U'H');
  const int cjk = fonts_->face_for(U'中');
  // With one face for both scripts there would be no split to test, so the run checks below rest
  // on this.
  ASSERT_NE(latin, cjk);
  const auto runs = fonts_->split_runs(U"Hi 中文 ok");
  // Each end is exclusive and counts code points: "Hi " is 0 to 3, the Chinese word with its space
  // 3 to 6, "ok" 6 to 8.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].face, latin);
  EXPECT_EQ(runs[0].end, 3u);
  EXPECT_EQ(runs[1].face, cjk);
  EXPECT_EQ(runs[1].end, 6u);  // the space after the Chinese word stays with it
  EXPECT_EQ(runs[2].face, latin);
  EXPECT_EQ(runs[2].end, 8u);

  // Decomposed Vietnamese: the marks must not leave their base letter.
  EXPECT_EQ(fonts_->split_runs(U"e\u0323\u0302").size(), 1u);
}

TEST_F(FontLibraryTest, ACodePointNoFaceHasIsReportedOnce) {
  // This lookup logs the one line. The later split_runs calls meet the same code point three more
  // times and must stay silent. Another test of this suite that looked up U+0378 earlier would use
  // up the report.
  LogCapture capture(*log_);
  const char32_t unassigned = 0x0378;
  EXPECT_EQ(fonts_->face_for(unassigned), -1);
  fonts_->split_runs(U"a\u0378b\u0378");
  fonts_->split_runs(U"\u0378");
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "fonts: no font has a glyph for U+0378");
}

TEST(FontLibrary, AMissingFontFileLogsAndDrawsNothing) {
  Log log;
  LogCapture capture(log);
  FontFace gone;
  gone.family = "Gone";
  gone.path = "/nonexistent/gone.ttf";
  FontLibrary fonts(log, {gone});
  EXPECT_FALSE(fonts.has_glyph(0, U'A'));
  EXPECT_EQ(fonts.face_for(U'A'), -1);
  EXPECT_EQ(fonts.draw(0, 20, false, U"A").w, 0);
  ASSERT_FALSE(capture.lines().empty());
  EXPECT_NE(capture.lines()[0].find("cannot open /nonexistent/gone.ttf"), std::string::npos);
}

}  // namespace
}  // namespace engine
