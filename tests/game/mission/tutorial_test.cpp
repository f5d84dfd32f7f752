// The first mission's tutorial: its five steps on their messages, the stored step a mission resumes at,
// and the player's health on level 1 while it runs.
#include "game/mission/tutorial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/ui_access.h"
#include "game/mission/game_manager.h"
#include "game/mission/tut_manager.h"
#include "game/player/player_damage_controller.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// A world with just the tutorial and its panels, without the mission scene. The constructor leaves
// the tutorial already started, so a test can send messages straight away.
struct TutorialWorld : sky_test::WorldFixture {
  std::vector<engine::GameObject*> panels;  // one per step, 1..5 at index 0..4
  game::tutorial* tut = nullptr;

  // The tutorial object with its five panels, all hidden, started at the stored step `stored`
  // (negative: the key is missing).
  explicit TutorialWorld(int stored = -1, int level = 1) : sky_test::WorldFixture(game::register_game_types) {
    // Level and stored step must be set before the object is switched on below, since the tutorial
    // reads both when it starts.
    game::GameManager::level_no = level;
    if (stored >= 0) prefs.set_int("tut", stored);
    engine::GameObject& obj = staged("tutorial", "tutorial");
    tut = &world.add_component<game::tutorial>(obj);
    // The order of this array ties each panel to its step: the third field becomes panel_3 and
    // index 2 in panels.
    engine::ObjectRef* fields[] = {&tut->assult_shoot_panel, &tut->sniper_panel, &tut->sniper_shoot_panel,
                                   &tut->rpg_panel, &tut->rpg_shoot_panel};
    for (engine::ObjectRef* f : fields) {
      engine::GameObject& p = object("panel_" + std::to_string(panels.size() + 1));
      // Hidden before the start, so a panel seen later was switched on by the tutorial itself.
      p.set_active(false);
      *f = p;
      panels.push_back(&p);
    }
    // Switched on only after the panel fields are filled; the frame that follows lets the tutorial
    // start and show the stored step's panel.
    obj.set_active(true);
    step();
  }

  // Returns an inactive object, so components added to it do not start until the caller has set
  // them up and calls set_active(true).
  engine::GameObject& staged(const std::string& name, const std::string& tag) {
    engine::GameObject& o = object(name);
    o.set_active(false);
    o.set_tag(tag);
    return o;
  }
  void send(const std::string& msg) { tut->game_object().send_message(msg); }
  // A missing key reads as 0, the same as a tutorial never begun.
  int stored() { return prefs.get_int("tut", 0); }
  // The step whose panel shows (0 for none); fails when more than one shows.
  int shown_panel() const {
    // With panels 2 and 4 both active the check fails at the second one and the result is 4, so a
    // stray panel is reported even where a test expects the later number.
    int shown = 0;
    for (size_t i = 0; i < panels.size(); ++i)
      if (panels[i]->active_self()) {
        EXPECT_EQ(shown, 0) << "two panels at once";
        shown = int(i) + 1;
      }
    return shown;
  }
};

TEST(Tutorial, AFreshProfileWalksTheFiveStepsOnTheirMessages) {
  TutorialWorld f;
  EXPECT_EQ(f.shown_panel(), 0);
  EXPECT_FALSE(game::tutorial::is_tut_running);
  struct Step {
    const char* message;
    int tut, panel;
  };
  // The rows must stay in this order, because each message is accepted only at the step before its
  // own.
  const Step steps[] = {{"make_tutoral_true", 1, 1},
                        {"enemy_dead_with_assult", 2, 2},
                        {"shoot_with_sniper", 3, 3},
                        {"enemy_dead_with_sniper", 4, 4},
                        {"shoot_with_rpg", 5, 5}};
  for (const Step& s : steps) {
    f.send(s.message);
    EXPECT_EQ(f.stored(), s.tut) << s.message;
    EXPECT_EQ(f.shown_panel(), s.panel) << s.message;
    EXPECT_TRUE(game::tutorial::is_tut_running) << s.message;
  }
  f.send("complete_tut");
  // 6 is one past the last step and marks the tutorial as finished.
  EXPECT_EQ(f.stored(), 6);
  EXPECT_EQ(f.shown_panel(), 0);
  EXPECT_FALSE(game::tutorial::is_tut_running);
  EXPECT_FALSE(f.tut->game_object().active_self()) << "the finished tutorial switches itself off";
}

// The cases cover messages of earlier steps, messages that would skip ahead, and three names that
// the five-step walk does not use. Neither the stored step nor the panel may move.
TEST(Tutorial, AMessageForAnotherStepChangesNothing) {
  // Each case: the stored step and a message that does not belong to it.
  const std::vector<std::pair<int, std::string>> cases = {{1, "make_tutoral_true"},
                                                          {1, "shoot_with_sniper"},
                                                          {2, "enemy_dead_with_sniper"},
                                                          {3, "enemy_dead_with_assult"},
                                                          {5, "shoot_with_sniper"},
                                                          {4, "enemy_dead_with_assult"},
                                                          {2, "Zoom_tut"},
                                                          {2, "zoom_move_tut"},
                                                          {1, "move_tut"}};
  // A new world for each pair keeps one case's progress out of the next.
  for (const auto& [at, msg] : cases) {
    TutorialWorld f(at);
    f.send(msg);
    EXPECT_EQ(f.stored(), at) << msg << " at step " << at;
    EXPECT_EQ(f.shown_panel(), at) << msg << " at step " << at;
  }
}

// Hiding the panel is not progress: the step stays 3, and the message that normally ends step 3
// still works with no panel showing.
TEST(Tutorial, ZoomingAtTheSniperShotHidesItsPanelButKeepsTheStep) {
  TutorialWorld f(3);
  f.send("hide_sniper");
  EXPECT_EQ(f.stored(), 3);
  EXPECT_EQ(f.shown_panel(), 0);
  f.send("enemy_dead_with_sniper");
  EXPECT_EQ(f.stored(), 4);
  EXPECT_EQ(f.shown_panel(), 4);
}

TEST(Tutorial, AMissionResumesAtTheStoredStep) {
  for (int at = 1; at <= 5; ++at) {
    // The flag is static and outlives the world, so the previous round would leave it true.
    // Clearing it first shows that resuming sets it.
    game::tutorial::is_tut_running = false;
    TutorialWorld f(at);
    EXPECT_EQ(f.shown_panel(), at) << "the stored step's instruction shows again";
    EXPECT_TRUE(game::tutorial::is_tut_running) << at;
    f.send("make_tutoral_true");
    EXPECT_EQ(f.stored(), at) << "the start message only begins a tutorial never begun";
  }
}

TEST(Tutorial, AFinishedTutorialNeverShowsAgain) {
  // Set to true on purpose: the false expected below can then come only from the tutorial's own
  // start.
  game::tutorial::is_tut_running = true;
  TutorialWorld f(6);
  EXPECT_FALSE(f.tut->game_object().active_self());
  EXPECT_FALSE(game::tutorial::is_tut_running);
  EXPECT_EQ(f.shown_panel(), 0);
}

TEST(Tutorial, ALaterLevelLeavesTheTutorialForLevelOne) {
  // 0 is a tutorial never begun and 2 one left half-way. On level 3 both switch off, and the
  // stored step is kept for a return to level 1.
  for (int at : {0, 2}) {
    TutorialWorld f(at, 3);
    EXPECT_FALSE(f.tut->game_object().active_self()) << at;
    EXPECT_FALSE(game::tutorial::is_tut_running) << at;
    EXPECT_EQ(f.stored(), at);
    EXPECT_EQ(f.world.find_with_tag("tutorial"), nullptr) << "the start message goes nowhere";
  }
}

TEST(Tutorial, WinningAtAnyStepFinishesIt) {
  // Starts at 0 so that winning before the first step has begun is covered too; the result is 6
  // from each starting point.
  for (int at = 0; at <= 5; ++at) {
    TutorialWorld f(at);
    f.send("complete_tut");
    EXPECT_EQ(f.stored(), 6) << at;
    EXPECT_EQ(f.shown_panel(), 0) << at;
    EXPECT_FALSE(game::tutorial::is_tut_running) << at;
  }
}

// Protection needs both conditions, level 1 and a running tutorial. The second and third cases
// each take one of them away, and the player is hurt.
TEST(Tutorial, ThePlayerTakesNoDamageOnLevelOneWhileItRuns) {
  struct Case {
    int level;
    bool started;
    bool hurt;
  };
  for (Case c : {Case{1, true, false}, Case{1, false, true}, Case{2, true, true}}) {
    // Left over from an earlier case, a true flag would protect the player in the case that never
    // starts the tutorial.
    game::tutorial::is_tut_running = false;
    TutorialWorld f;
    // The world is built on level 1 and the level changed afterwards. A tutorial that starts on a
    // later level switches itself off, and the level 2 case needs one that is running.
    game::GameManager::level_no = c.level;
    engine::GameObject& p = f.staged("player", "Player");
    auto& health = f.world.add_component<game::player_damage_controller>(p);
    p.set_active(true);
    f.step();
    if (c.started) f.send("make_tutoral_true");
    p.send_message("make_damage", 20.f);
    // Only the sign is compared, so the test does not depend on how much of the 20 points reaches
    // the total.
    EXPECT_EQ(health.overall_damage > 0, c.hurt) << "level " << c.level << " started " << c.started;
    if (c.started) {
      f.send("complete_tut");
      // On level 1 the total was still 0 before this blow, so a value above 0 proves that
      // finishing the tutorial ended the protection.
      p.send_message("make_damage", 20.f);
      EXPECT_GT(health.overall_damage, 0) << "a finished tutorial protects no more";
    }
  }
}

// Only the world is borrowed from the fixture. The camera is tagged before the message is sent,
// since the manager looks it up while handling it.
TEST(TutManager, RemembersTheCameraAndSwitchesTheHelpOff) {
  TutorialWorld f;
  engine::GameObject& cam = f.object("camera");
  cam.set_tag("MainCamera");
  engine::GameObject& obj = f.object("tut_manager");
  auto& m = f.world.add_component<game::tut_manager>(obj);
  m.should_show_help = true;
  obj.send_message("custom_start");
  EXPECT_EQ(m.main_camera_obj.get(), &cam);
  obj.send_message("stop_help");
  EXPECT_FALSE(m.should_show_help);
  EXPECT_FALSE(obj.active_self());
}

}  // namespace
