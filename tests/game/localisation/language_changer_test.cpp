/*
 * Checks which text a widget shows for the language number in the preferences. The usual path is
 * to store a number, create an inactive widget with a Language_Changer, enable it and read the
 * text back. The word comes from the language's table by key, or from the widget's own list by
 * language number when that list has no gaps. Order matters: the choice is read when the widget is
 * enabled, so a later change shows only after it is enabled again. The final test looks at the
 * drawn form, which for Arabic differs from the stored text.
 */
#include "game/localisation/language_changer.h"

#include <gtest/gtest.h>

#include "engine/ui/text/utf8.h"
#include "engine/ui/widgets/graphics.h"
#include "game/common/names.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

using game::Language_Changer;

struct ChangerWorld : sky_test::WorldFixture {
  ChangerWorld() : sky_test::WorldFixture(game::register_game_types) {}

  // A text widget with its changer, inactive until `enable`, as a panel's child waits to be shown.
  engine::GameObject& widget(const std::string& scene_text, Language_Changer::Word_is key,
                             std::vector<std::string> own = {}) {
    engine::GameObject& o = world.create_object("widget");
    o.set_active(false);
    world.add_component<engine::Text>(o).text = scene_text;
    Language_Changer& c = world.add_component<Language_Changer>(o);
    // The key and list are filled in while the widget is still inactive, because enabling it is
    // the moment the changer picks its text.
    c.word_text_is = key;
    c.extra_text = std::move(own);
    return o;
  }
  void choose(int language) { prefs.set_int(game::names::key::language_selected, language); }
  static void enable(engine::GameObject& o) {
    // Switching off first makes the next call a real change even for a widget that is already
    // active, so the same helper can enable it a second time.
    o.set_active(false);
    o.set_active(true);
  }
  static const std::string& text(const engine::GameObject& o) {
    return o.get_component<engine::Text>()->text;
  }
};

// One entry for each language number from 0 to 9, where 0 stands for no choice. Language 6
// therefore picks "seis".
std::vector<std::string> own_texts() {
  return {"zero", "one", "two", "three", "four", "خمسة", "seis", "seven", "eight", "nine"};
}

TEST(LanguageChanger, TableWidgetShowsTheChosenLanguagesWord) {
  struct Case {
    int language;
    Language_Changer::Word_is key;
    const char* word;
  };
  const Case cases[] = {
      {1, Language_Changer::Play, "PLAY"},
      {2, Language_Changer::Settings, "设置"},
      {3, Language_Changer::Store, "MAĞAZA"},
      {4, Language_Changer::Play, "ИГРАТЬ"},
      {5, Language_Changer::Play, "العب"},  // reading order: the widget shapes it when drawn
      {6, Language_Changer::Play, "JUGAR"},
      {7, Language_Changer::Play, "CHƠI"},
      {8, Language_Changer::Play, "MAIN"},
      {9, Language_Changer::Play, "プレイ"},
      {6, Language_Changer::youLostTryAgain, "has perdido, inténtalo de nuevo"},
      {1, Language_Changer::Coinsareaddedtoyourtotalcoins, "100 COINS ARE ADDED TO YOUR TOTAL COINS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    ChangerWorld w;
    w.choose(c.language);
    engine::GameObject& o = w.widget("scene text", c.key);
    w.enable(o);
    EXPECT_EQ(w.text(o), c.word);
    // The number is static, shared by all changers, and must follow the preference of the current
    // world rather than keep that of the previous case.
    EXPECT_EQ(Language_Changer::language_number, c.language);
  }
}

TEST(LanguageChanger, AWidgetEnabledAfterALanguageSwitchShowsTheNewWord) {
  ChangerWorld w;
  w.choose(1);
  engine::GameObject& table = w.widget("scene", Language_Changer::Resume);
  engine::GameObject& own = w.widget("scene", Language_Changer::RateUs, own_texts());
  w.enable(table);
  w.enable(own);
  EXPECT_EQ(w.text(table), "RESUME");
  EXPECT_EQ(w.text(own), "one");

  w.choose(6);
  EXPECT_EQ(w.text(table), "RESUME") << "nothing changes before the widget is enabled again";
  w.enable(table);
  w.enable(own);
  EXPECT_EQ(w.text(table), "REANUDAR");
  EXPECT_EQ(w.text(own), "seis");
}

// With nothing stored the two sources part ways: there is no table for number 0, so the scene's
// text stays, but the own list does have an entry 0.
TEST(LanguageChanger, WithoutAChosenLanguageTableWidgetsKeepTheirTextAndOwnTextsShowEntryZero) {
  ChangerWorld w;
  engine::GameObject& table = w.widget("scene text", Language_Changer::Play);
  engine::GameObject& own = w.widget("scene text", Language_Changer::Play, own_texts());
  w.enable(table);
  w.enable(own);
  EXPECT_EQ(w.text(table), "scene text");
  EXPECT_EQ(w.text(own), "zero");
  EXPECT_TRUE(own.get_component<Language_Changer>()->is_own_text);
}

TEST(LanguageChanger, OwnTextsWithAnEmptyEntryFallBackToTheTable) {
  ChangerWorld w;
  w.choose(4);
  std::vector<std::string> gap = own_texts();
  // The gap is at 7 while the chosen language is 4. Entry 4 is filled, yet a single empty entry
  // rules out the whole list and the table word is shown.
  gap[7] = "";
  engine::GameObject& o = w.widget("scene", Language_Changer::Music, gap);
  w.enable(o);
  EXPECT_FALSE(o.get_component<Language_Changer>()->is_own_text);
  EXPECT_FALSE(o.get_component<Language_Changer>()->CheckForFills());
  EXPECT_EQ(w.text(o), "МУЗЫКА");
  EXPECT_EQ(o.get_component<Language_Changer>()->selected_text_count_is, int(Language_Changer::Music));
}

TEST(LanguageChanger, AnUnknownLanguageLeavesTableWordsAndLogsForMissingOwnTexts) {
  ChangerWorld w;
  // The number 12 is beyond both the tables and the ten own texts. Each widget must keep its scene
  // text instead of reading past the end of the list.
  w.choose(12);
  engine::GameObject& table = w.widget("scene", Language_Changer::Play);
  engine::GameObject& own = w.widget("scene", Language_Changer::Play, own_texts());
  w.enable(table);
  w.enable(own);
  EXPECT_EQ(w.text(table), "scene");
  EXPECT_EQ(w.text(own), "scene");
  EXPECT_TRUE(w.logged("Language_Changer: no own text for language 12"));
}

// Arabic reaches the widget in reading order and is drawn joined, right to left, with its lam-alef
// ligatures; no other language is altered on its way to the screen.
TEST(LanguageChanger, ArabicIsShownJoinedAndOtherScriptsUnchanged) {
  struct Case {
    int language;
    Language_Changer::Word_is key;
    std::u32string shown;
  };
  const Case cases[] = {
      // "la" (no) is the isolated lam-alef ligature
      {5, Language_Changer::No, U"\uFEFB"},
      {5, Language_Changer::Play, U"\uFE90\uFECC\uFEDF\uFE8D"},  // "il'ab": beh final, ain medial, lam, alef
      {6, Language_Changer::Play, U"JUGAR"},
      {9, Language_Changer::Play, U"プレイ"},
  };
  for (const Case& c : cases) {
    ChangerWorld w;
    w.choose(c.language);
    engine::GameObject& o = w.widget("scene", c.key);
    w.enable(o);
    // Compares the drawn code points, not the stored string. The Arabic word for Play is stored
    // first letter first, so its last letter, beh, leads the drawn row, and in the word for No two
    // letters merge into one sign.
    EXPECT_EQ(engine::utf8_decode(o.get_component<engine::Text>()->display_text()), c.shown)
        << c.language << " " << w.text(o);
  }
}

}  // namespace
