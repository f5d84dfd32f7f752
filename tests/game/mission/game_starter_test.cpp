/*
 * Checks how a game_starter sets up a level and holds it frozen until the start button.
 * StarterWorld first makes an environment template with enemy markers, then build() wakes a HUD,
 * gives the starter its templates, environments and panels, and activates it last. The level
 * choice, the first enemies and the player's position are settled by the time build() returns, so
 * GameManager::level_no, the preferences and the random seed have to be set before that call.
 * Later behaviour is driven through start_the_game().
 */
#include "game/mission/game_starter.h"

#include <gtest/gtest.h>

#include "game/common/ui_access.h"
#include "game/hud/in_game_gui.h"
#include "game/mission/array_start_pos.h"
#include "game/mission/game_manager.h"
#include "tests/game/mission/mission_world.h"

namespace {

using mission_test::Probe;

struct StarterWorld : mission_test::MissionFixture {
  engine::GameObject* start_panel = nullptr;
  engine::GameObject* tips_panel = nullptr;
  engine::GameObject* start_obj = nullptr;
  engine::GameObject* level_text = nullptr;
  game::game_starter* starter = nullptr;

  // An environment template with `positions` enemy markers 10 m apart along X.
  engine::GameObject& env_template(int positions, std::vector<int> elements) {
    // The template is dormant and stays at the origin, and its markers are children, so a copy
    // brings its own markers along. Marker i stands at x = 10 * i, which lets a test read the
    // marker index back from an enemy's position.
    engine::GameObject& env = prototype("env", "env");
    auto& desc = world.add_component<game::array_start_pos>(env);
    for (int i = 0; i < positions; ++i) {
      engine::GameObject& m = world.create_object("enemy_pos");
      m.transform().set_parent(&env.transform());
      m.transform().set_local_position({10.f * float(i), 0, 0});
      desc.array_enemy_pos.emplace_back(m);
    }
    desc.level_elements = std::move(elements);
    return env;
  }

  // Levels 1..levels all use `env`; templates 0..3 are probes named enemy_0..enemy_3.
  void build(engine::GameObject& env, int levels) {
    engine::GameObject& hud = staged("hud", "ingamegui");
    world.add_component<game::InGameGUI>(hud);
    hud.set_active(true);
    engine::GameObject& obj = staged("starter");
    starter = &world.add_component<game::game_starter>(obj);
    for (int e = 0; e < 4; ++e) {
      engine::GameObject& t = prototype("enemy_" + std::to_string(e));
      world.add_component<Probe>(t);
      starter->prefabs_enemy_objs.emplace_back(t);
    }
    // One extra entry lets the level number index the array directly: with levels = 3 the array
    // has entries 0 to 3 and level 3 is the last valid one.
    starter->env_array.assign(size_t(levels) + 1, engine::ObjectRef(env));
    start_panel = &object("start_panel");
    tips_panel = &object("tips_panel");
    start_obj = &object("start_obj");
    level_text = &text_widget("level_text");
    starter->start_panel = start_panel;
    starter->tips_panel = tips_panel;
    // The empty reference puts an unset entry in the list, which the starter has to get past when
    // it shows or hides these objects.
    starter->start_objs = {start_obj, engine::ObjectRef()};
    starter->level_show_text = level_text;
    // The starter does its setup on activation, so the fields above must be filled in first.
    obj.set_active(true);
  }
};

struct PlacementCase {
  std::vector<int> elements;
  std::vector<float> xs;       // where the copies stand, in creation order
  std::vector<int> spawn_ids;  // what the template-0 copies heard, in order
  bool logs_bad_element;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, FirstEnemiesFollowTheCursorFromTheRandomStart) {
  const PlacementCase& c = GetParam();
  StarterWorld f;
  // With this seed the first draw from the five positions is 4, so placement starts at the last
  // marker, x = 40, and the next enemy has to wrap round to x = 0.
  f.world.random().seed(mission_test::seed_for_first_draw(5, 4));
  game::GameManager::level_no = 1;
  f.build(f.env_template(5, c.elements), 1);

  std::vector<float> xs;
  std::vector<int> ids;
  // The four templates carry probes too, but the expected lists hold only copies, so this relies
  // on the search leaving dormant objects out and returning the copies in creation order.
  for (Probe* p : f.world.find_objects_of_type<Probe>()) {
    const std::string& n = p->game_object().name();
    if (n.rfind("enemy_", 0) != 0) continue;
    xs.push_back(p->game_object().transform().position().x);
    if (n == "enemy_0") {
      // The id is the marker index: in the first case the two template-0 copies stand at x = 40
      // and x = 0 and hear 4 and 0.
      ASSERT_EQ(p->count("my_spawn_id"), 1);
      ids.push_back(*p->first("my_spawn_id")->arg.get_if<int32_t>());
    } else {
      EXPECT_EQ(p->count("my_spawn_id"), 0) << n;
    }
  }
  EXPECT_EQ(xs, c.xs);
  EXPECT_EQ(ids, c.spawn_ids);
  EXPECT_EQ(f.logged("see your input regarding generation of the enemies"), c.logs_bad_element);
}

// In the second case -1 and 9 lie outside templates 0 to 3, so the three valid elements still land
// on markers 4, 0 and 1. In the third, seven elements over five markers visit 4, 0, 1, 2, 3, 4, 0,
// and only the last is template 0, hence the single id 0.
INSTANTIATE_TEST_SUITE_P(
    Elements, Placement,
    ::testing::Values(PlacementCase{{0, 0, 3}, {40, 0, 10}, {4, 0}, false},
                      // Invalid numbers are skipped without moving the cursor.
                      PlacementCase{{0, -1, 0, 9, 3}, {40, 0, 10}, {4, 0}, true},
                      // The cursor wraps past the end more than once.
                      PlacementCase{{1, 1, 1, 1, 1, 1, 0}, {40, 0, 10, 20, 30, 40, 0}, {0}, false}));

// Level 0 falls back to 1 silently, while a level above the table, such as 4 with three levels,
// falls back to 1 and logs.
struct LevelCase {
  int class_level;
  int table_levels;
  int expected;
  bool logs;
};

class LevelFallback : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelFallback, OutOfRangeLevelsPlayLevelOne) {
  const LevelCase& c = GetParam();
  StarterWorld f;
  game::GameManager::level_no = c.class_level;
  f.build(f.env_template(1, {0}), c.table_levels);
  EXPECT_EQ(game::GameManager::level_no, c.expected);
  EXPECT_EQ(f.starter->level_no, c.expected);
  EXPECT_EQ(f.logged("level number is greater than what we have made"), c.logs);
  // The level is already settled after build(), but the label is only read once a frame has run.
  f.step();
  EXPECT_EQ(game::text_of(engine::ObjectRef(f.level_text)), std::to_string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFallback,
                         ::testing::Values(LevelCase{0, 3, 1, false}, LevelCase{3, 3, 3, false},
                                           LevelCase{4, 3, 1, true}, LevelCase{40, 40, 40, false},
                                           LevelCase{41, 40, 1, true}));

TEST(GameStarter, MissionStaysFrozenUntilTheStartButton) {
  StarterWorld f;
  game::GameManager::level_no = 1;
  Probe& sound = f.probe_object("sound", "interactive_sound");
  Probe& tutorial = f.probe_object("tutorial", "tutorial");
  f.build(f.env_template(2, {0}), 1);
  // Thirty frames pass, yet game time stays at exactly 0 because the time scale is 0.
  f.step(30);
  EXPECT_EQ(f.world.time().time_scale, 0.f);
  EXPECT_EQ(f.world.time().time, 0.0);
  EXPECT_EQ(game::InGameGUI::Mode, -1);
  EXPECT_FALSE(f.start_obj->active_self());
  EXPECT_TRUE(f.start_panel->active_self());

  f.starter->start_the_game();
  EXPECT_EQ(f.world.time().time_scale, 1.f);
  EXPECT_EQ(game::InGameGUI::Mode, 0);
  EXPECT_TRUE(f.start_obj->active_self());
  EXPECT_FALSE(f.start_panel->active_self());
  EXPECT_TRUE(f.tips_panel->active_self());  // level 1 only
  EXPECT_FALSE(f.starter->enabled());
  // No object of that name exists here, and the start must still go through with the sound and
  // tutorial messages checked next.
  EXPECT_TRUE(f.logged("tut_manager not found"));
  EXPECT_EQ(sound.count("play_kill_them_all"), 1);  // always on level 1
  EXPECT_EQ(tutorial.count("make_tutoral_true"), 1);

  // A second press changes nothing.
  f.start_panel->set_active(true);
  // The panel was shown again by hand, so a second press that did its work would hide it and play
  // the sound twice.
  f.starter->start_the_game();
  EXPECT_TRUE(f.start_panel->active_self());
  EXPECT_EQ(sound.count("play_kill_them_all"), 1);
  f.step();
  EXPECT_GT(f.world.time().time, 0.0);
}

TEST(GameStarter, TipsPanelOnlyOnLevelOneAndTutorialPanelUnlessStepThree) {
  StarterWorld f;
  game::GameManager::level_no = 2;
  f.prefs.set_int("tut", 3);
  engine::GameObject& tut_panel = f.object("tutorial_panel");
  tut_panel.set_active(false);
  f.build(f.env_template(1, {}), 2);
  // Assigned after build(), so it is the start press that reads it. The panel is already hidden,
  // and with "tut" at 3 it has to stay so.
  f.starter->tutorial_panel = tut_panel;
  f.starter->start_the_game();
  EXPECT_FALSE(f.tips_panel->active_self());
  EXPECT_FALSE(tut_panel.active_self());
}

TEST(GameStarter, PlayerStandsAtTheEnvironmentsStartPoint) {
  StarterWorld f;
  game::GameManager::level_no = 1;
  engine::GameObject& player = f.object("player");
  player.set_tag("Player");
  engine::GameObject& env = f.env_template(1, {});
  engine::GameObject& start = f.world.create_object("player_start");
  start.transform().set_parent(&env.transform());
  // The environment copy stands at the origin, so this local position is also the world position
  // expected of the player.
  start.transform().set_local_position({3, 35, -70});
  env.get_component<game::array_start_pos>()->player_start_pos = start;
  f.build(env, 1);
  EXPECT_EQ(player.transform().position(), engine::vec3(3, 35, -70));
  // The default of -1 tells a stored 0 apart from a missing key.
  EXPECT_EQ(f.prefs.get_int("run", -1), 0);
}

}  // namespace
