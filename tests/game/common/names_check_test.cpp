/*
 * Runs the name check over an engine registry filled with the engine's and the game's types, once
 * on the shipped data and tables and then on small fixture folders. Each table case copies its own
 * name lists into a fresh set of tables, calls the check and looks at the returned report. A
 * report has two parts: problems, which fail the check, and pending names, which are known to be
 * unresolved and are merely listed. No state passes from one test to the next, since each builds
 * its own registry.
 */
#include "game/common/names_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/type_registry.h"
#include "engine/register_engine_types.h"
#include "game/register_game_types.h"

namespace {

struct GameRegistry {
  engine::Registry registry;
  GameRegistry() {
    engine::register_engine_types(registry);
    game::register_game_types(registry);
  }
};

// Puts one report line on each text line, so a failing expectation prints the whole list of
// problems and not just their number.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + '\n';
  return out;
}

// Takes the tables from the game itself, so a name added to them without a matching type,
// operation, tag or key fails here until it is built or put on the pending list.
TEST(NamesCheck, ShippedGamePassesWithThePendingList) {
  GameRegistry g;
  const game::names_report r = game::check_names(g.registry, SKY_TEST_DATA_DIR, game::game_name_tables());
  EXPECT_TRUE(r.problems.empty()) << joined(r.problems);
}

// One row of the table: the lists stand in for the game's own tables, and an empty list gives the
// check nothing of that kind to look up.
struct NamesCase {
  const char* name;
  const char* data;  // fixture folder under data/
  // The views point at string literals in the table below, which live as long as the program, so
  // copying a case leaves them valid.
  std::vector<std::string_view> types, messages, tags, pending_messages;
  std::vector<game::pref_key_use> keys;
  const char* problem;  // a problem line must contain this; null: the check passes
};

class NamesCheckFixture : public testing::TestWithParam<NamesCase> {};

TEST_P(NamesCheckFixture, ReportsEveryUnresolvedName) {
  const NamesCase& c = GetParam();
  GameRegistry g;
  game::name_tables t;
  t.types = c.types;
  t.messages = c.messages;
  t.tags = c.tags;
  t.pref_keys = c.keys;
  t.pending_messages = c.pending_messages;
  const game::names_report r =
      game::check_names(g.registry, std::string(SKY_NAMES_FIXTURE) + "/" + c.data, t);
  if (!c.problem) {
    EXPECT_TRUE(r.problems.empty()) << joined(r.problems);
    return;
  }
  // Exactly one problem is required, so a case also fails when a single wrong name is reported
  // twice. The assert stops the test before the first line is read from an empty list.
  ASSERT_EQ(r.problems.size(), 1u) << joined(r.problems);
  EXPECT_NE(r.problems[0].find(c.problem), std::string::npos) << r.problems[0];
}

using K = game::pref_key_use;
// Cases come in near pairs that differ in one thing. The misspelt folder fails with empty tables,
// as the bad name sits in its scene, and passes once that name is pending. A pending name that
// does resolve is itself a problem, which keeps the list from going stale. For keys, read without
// written fails for "tut", while "saved_missiles" passes on its last flag. "InGameGUl" ends in a
// small L.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamesCheckFixture,
    testing::Values(NamesCase{"AllResolve",
                              "good",
                              {"InGameGUI"},
                              {"paused_btn_pressed"},
                              {"ingamegui", "enemy_soldier"},
                              {},
                              {K{"total_coins", true, true, false}},
                              nullptr},
                    NamesCase{"MisspeltMessageSent",
                              "good",
                              {},
                              {"paused_btn_presed"},
                              {},
                              {},
                              {},
                              "message \"paused_btn_presed\": no registered type has this operation"},
                    NamesCase{"MisspeltMessageInData",
                              "misspelt",
                              {},
                              {},
                              {},
                              {},
                              {},
                              "\"paused_btn_presed\": called by a button in scenes/names_fixture.json"},
                    NamesCase{
                        "PendingMessageInData", "misspelt", {}, {}, {}, {"paused_btn_presed"}, {}, nullptr},
                    NamesCase{"PendingThatResolves",
                              "good",
                              {},
                              {"paused_btn_pressed"},
                              {},
                              {"paused_btn_pressed"},
                              {},
                              "now resolves"},
                    NamesCase{"MisspeltType",
                              "good",
                              {"InGameGUl"},
                              {},
                              {},
                              {},
                              {},
                              "type \"InGameGUl\": no registered component type"},
                    NamesCase{"TagOnNoObject",
                              "good",
                              {},
                              {},
                              {"enemy_soldiers"},
                              {},
                              {},
                              "tag \"enemy_soldiers\": no object or template"},
                    NamesCase{"KeyReadNeverWritten",
                              "good",
                              {},
                              {},
                              {},
                              {},
                              {K{"tut", true, false, false}},
                              "profile key \"tut\": read but never written"},
                    NamesCase{"KeyWithFirstRunValue",
                              "good",
                              {},
                              {},
                              {},
                              {},
                              {K{"saved_missiles", true, false, true}},
                              nullptr}),
    [](const testing::TestParamInfo<NamesCase>& i) { return std::string(i.param.name); });

// The same name is both sent and pending, so it leaves the problems and shows up in the pending
// list with its kind in front.
TEST(NamesCheck, PendingNamesAreListedNotReported) {
  GameRegistry g;
  game::name_tables t;
  const std::vector<std::string_view> messages{"not_built_yet"}, pending{"not_built_yet"};
  t.messages = messages;
  t.pending_messages = pending;
  const game::names_report r = game::check_names(g.registry, std::string(SKY_NAMES_FIXTURE) + "/good", t);
  EXPECT_TRUE(r.problems.empty()) << joined(r.problems);
  EXPECT_EQ(r.pending, std::vector<std::string>{"message not_built_yet"});
}

}  // namespace
