/*
 * Checks the word files of every language, the errors for broken ones, and the scenes that use
 * them. Tests of the shipped data read it in place, while tests that damage a file work on a
 * temporary copy made by TableCopy. A fault can surface in three ways: load_table throws,
 * check_tables and the data check hook return a list of problems, and a running game logs it and
 * shows English. The last test walks the scene files to tie fixed words to their changers.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/app/app.h"
#include "engine/data/scene_loader.h"
#include "game/game_hooks.h"
#include "game/localisation/language_changer.h"
#include "game/localisation/language_tables.h"
#include "game/localisation/word_keys.h"
#include "game/localisation/word_table_file.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using game::words::table_names;

// Parsing throws on malformed text and also on a file that could not be opened, so a missing file
// fails the test instead of giving an empty object.
nlohmann::json read_json(const fs::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in);
}

// A copy of the shipped word files that a test may break.
struct TableCopy {
  // The process id keeps test programs running side by side apart. Two copies alive in one process
  // would share the folder, so each must be gone before the next is made.
  fs::path dir = fs::temp_directory_path() / ("sky_i18n_" + std::to_string(::getpid()));
  TableCopy() {
    // Clears what an interrupted run with the same id may have left, since copy_file fails on a
    // file that already exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "i18n");
    for (auto name : table_names)
      fs::copy_file(fs::path(SKY_TEST_DATA_DIR) / game::words::table_file(name),
                    dir / game::words::table_file(name));
  }
  ~TableCopy() { fs::remove_all(dir); }
  // Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
  // the text is on disk before anything loads it.
  void write(std::string_view table, const std::string& text) const {
    std::ofstream(dir / game::words::table_file(table)) << text;
  }
  nlohmann::json read(std::string_view table) const {
    return read_json(dir / game::words::table_file(table));
  }
};

TEST(WordTables, ShippedTablesAreCompleteAndInKeyOrder) {
  EXPECT_EQ(game::words::check_tables(SKY_TEST_DATA_DIR), std::vector<std::string>{});
  const auto english = game::words::load_table(SKY_TEST_DATA_DIR, "English");
  // Fatal, because the loop and the check of entry 31 index the table and must not run on a short
  // one. The loop holds the English file equal to the words built into the program.
  ASSERT_EQ(english.size(), std::size_t(game::words::count));
  for (int i = 0; i < game::words::count; ++i)
    EXPECT_EQ(english[std::size_t(i)], game::words::english[std::size_t(i)]);
  EXPECT_EQ(game::words::count, 96);
  EXPECT_EQ(english[31], "100 COINS ARE ADDED TO YOUR TOTAL COINS");
}

// A word or phrase the same as the English one is a forgotten translation, except for the few words
// these languages borrow as they are.
TEST(WordTables, EveryLanguageIsTranslatedAndEveryTableHasEveryPhrase) {
  // These are keys, not texts, and they are exempt only from the comparison; each must still be
  // present in every table.
  const std::set<std::string> borrowed = {"zoom", "No", "Ok", "Level", "hp"};
  const fs::path dir = fs::path(SKY_TEST_DATA_DIR) / "i18n";
  const nlohmann::json english = read_json(dir / "English.json");
  for (auto name : table_names) {
    if (name == "English") continue;
    SCOPED_TRACE(std::string(name));
    const nlohmann::json table = read_json(dir / (std::string(name) + ".json"));
    for (const char* part : {"words", "phrases"}) {
      // Equal sizes together with every English key being present also rule out extra keys in the
      // translation.
      EXPECT_EQ(table[part].size(), english[part].size());
      for (const auto& [key, text] : english[part].items()) {
        ASSERT_TRUE(table[part].contains(key)) << part << " " << key;
        if (!borrowed.contains(key)) {
          EXPECT_NE(table[part][key], text) << part << " " << key;
        }
      }
    }
  }
}

TEST(WordTables, BrokenFilesAreDataErrorsNamingTheFileAndTheKey) {
  struct Case {
    const char* what;
    std::function<std::string(nlohmann::json)> edit;
    const char* expected;
  };
  // Each edit takes its own copy of the parsed Spanish file and returns the full text to write.
  // The last case expects only the file name, because the rest of that message is left to the JSON
  // parser.
  const Case cases[] = {
      {"missing key",
       [](nlohmann::json j) {
         j["words"].erase("Play");
         return j.dump();
       },
       "i18n/Spanish.json: word key \"Play\" is missing"},
      {"misspelt key",
       [](nlohmann::json j) {
         // The file now both lacks "Play" and has an unknown key. The error has to name the
         // unknown one, which leads straight to the typing mistake.
         j["words"]["Plya"] = j["words"]["Play"];
         j["words"].erase("Play");
         return j.dump();
       },
       "i18n/Spanish.json: \"Plya\" is not a word key"},
      {"empty word",
       [](nlohmann::json j) {
         j["words"]["Buy"] = "";
         return j.dump();
       },
       "i18n/Spanish.json: word key \"Buy\" needs a non-empty text"},
      {"number for a word",
       [](nlohmann::json j) {
         j["words"]["Buy"] = 3;
         return j.dump();
       },
       "i18n/Spanish.json: word key \"Buy\" needs a non-empty text"},
      {"no words object", [](nlohmann::json) { return std::string(R"({"phrases": {}})"); },
       "i18n/Spanish.json: needs an object \"words\" giving every word key its text"},
      {"not JSON", [](nlohmann::json) { return std::string("{\"words\": {"); }, "i18n/Spanish.json: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableCopy copy;
    copy.write("Spanish", c.edit(copy.read("Spanish")));
    try {
      game::words::load_table(copy.dir, "Spanish");
      ADD_FAILURE() << "no error";
    } catch (const engine::DataError& e) {
      // The expected text may sit anywhere in the message here; below, a listed problem has to
      // start with the file's name.
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    const auto problems = game::words::check_tables(copy.dir);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].rfind("i18n/Spanish.json: ", 0), 0u) << problems[0];
  }
  TableCopy gone;
  fs::remove(gone.dir / "i18n/Arabic.json");
  // A missing file counts as one problem, not as one for each of its keys.
  EXPECT_EQ(game::words::check_tables(gone.dir).size(), 1u);
}

TEST(WordTables, DataCheckFailsOnAKeyMissingFromAnyTable) {
  engine::Registry registry;
  game::register_game_types(registry);
  const engine::GameHooks hooks = game::make_game_hooks();
  ASSERT_TRUE(hooks.check_data);
  for (auto name : table_names) {
    SCOPED_TRACE(std::string(name));
    TableCopy copy;
    nlohmann::json j = copy.read(name);
    j["words"].erase("Victory");
    copy.write(name, j.dump());
    // The copy holds word files only, so the hook may have other data to complain about. The test
    // therefore looks for its exact line instead of comparing the whole list.
    const std::vector<std::string> problems = hooks.check_data(registry, copy.dir);
    const std::string line = "i18n/" + std::string(name) + ".json: word key \"Victory\" is missing";
    EXPECT_NE(std::find(problems.begin(), problems.end(), line), problems.end());
  }
}

// A table whose file is broken still answers, in English, and says why once.
TEST(WordTables, ABrokenTableFallsBackToEnglishAndLogsOnce) {
  TableCopy copy;
  // Valid JSON of the wrong shape: the file parses, but it has no "words" object to read from.
  copy.write("Russia", "[]");
  sky_test::WorldFixture w(game::register_game_types, copy.dir);
  w.prefs.set_int("language_selected", 4);
  // Two widgets ask the same broken table for a word. Both must get the English one, while the log
  // line counted below appears a single time.
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& o = w.world.create_object("widget");
    o.set_active(false);
    w.world.add_component<engine::Text>(o);
    w.world.add_component<game::Language_Changer>(o).word_text_is = game::Language_Changer::Victory;
    o.set_active(true);
    EXPECT_EQ(o.get_component<engine::Text>()->text, "VICTORY");
  }
  const auto& lines = w.capture.lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("i18n/Russia.json: needs an object \"words\"") != std::string::npos;
                          }),
            1);
}

TEST(WordTables, EachLanguageIsOneInstanceThatOutlivesTheScene) {
  sky_test::WorldFixture w(game::register_game_types);
  game::Japanese* first = game::Japanese::instance(w.world);
  EXPECT_EQ(game::Japanese::instance(w.world), first);
  // Asking for two more entries than there are keys gives 98 texts. The known words keep their
  // places and the surplus at the end is filled with empty strings.
  first->set_words(game::words::count + 2);
  ASSERT_EQ(first->Texts.size(), std::size_t(game::words::count + 2));
  EXPECT_EQ(first->Texts[2], "プレイ");
  EXPECT_EQ(first->Texts.back(), "");
  EXPECT_EQ(first->game_object().name(), "Japanese");
}

// Every fixed word of the shipped menus and HUD that the tables know carries its changer, and every
// own-text changer has a text for each language number.
TEST(WordTables, ShippedScenesCarryChangersOnTheirFixedWords) {
  const fs::path data = SKY_TEST_DATA_DIR;
  const nlohmann::json english = read_json(data / "i18n/English.json");
  std::set<std::string> known;
  for (const auto& part : {english["words"], english["phrases"]})
    for (const auto& [key, text] : part.items()) known.insert(text.get<std::string>());
  // Ids of texts that the program sets at run time, so a changer on them is not required.
  const std::set<std::string> written_by_code = {"loading_caption", "fps_text"};
  for (const char* scene : {"main_menu", "assult_scene"}) {
    SCOPED_TRACE(scene);
    int changers = 0;
    // Held in a std::function so that it can call itself for the children and reach objects at any
    // depth.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
      const nlohmann::json* text = nullptr;
      const nlohmann::json* changer = nullptr;
      // Kept in a local copy for the whole call: text and changer point into it and would dangle
      // if the array were a temporary in the loop.
      const nlohmann::json components = o.value("components", nlohmann::json::array());
      for (const auto& c : components) {
        if (c["type"] == "Text") text = &c;
        if (c["type"] == "Language_Changer") changer = &c;
      }
      if (text && !written_by_code.contains(o.value("id", "")) && known.contains((*text)["text"])) {
        EXPECT_TRUE(changer) << o["id"] << " shows " << (*text)["text"] << " without a changer";
      }
      if (changer) {
        ++changers;
        if (changer->contains("extra_text")) {
          const auto& own = (*changer)["extra_text"];
          // Ten texts cover language numbers 0 to 9, and none may be empty, since one gap would
          // send the widget back to the table.
          EXPECT_EQ(own.size(), 10u) << o["id"];
          for (const auto& t : own) EXPECT_FALSE(t.get<std::string>().empty()) << o["id"];
        }
      }
      for (const auto& child : o.value("children", nlohmann::json::array())) walk(child);
    };
    const nlohmann::json doc = read_json(data / "scenes" / (std::string(scene) + ".json"));
    for (const auto& o : doc["objects"]) walk(o);
    // Without this a scene in which the walk found no changers at all could still pass.
    EXPECT_GT(changers, 0);
  }
}

}  // namespace
