// The shipped mission scene, built from the real data: level setup, the frozen start, the start button's
// data wiring, and a whole level won by emptying the field wave after wave.
#include <gtest/gtest.h>

#include "engine/ui/widgets/button.h"
#include "game/hud/in_game_gui.h"
#include "game/mission/game_manager.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

struct SceneWorld : sky_test::WorldFixture {
  SceneWorld() : sky_test::WorldFixture(game::register_game_types) {}

  void kill_all_soldiers() {
    for (engine::GameObject* s : world.find_all_with_tag("enemy_soldier")) s->set_tag("dead_soldier");
  }
  void press(const char* button_name) {
    engine::GameObject* b = world.find(button_name);
    ASSERT_NE(b, nullptr) << button_name;
    auto* button = b->get_component<engine::Button>();
    ASSERT_NE(button, nullptr);
    button->pointer_down();
    button->pointer_up(true);
  }
};

TEST(MissionScene, LevelOneWaitsFrozenThenIsWonWaveByWave) {
  SceneWorld f;
  f.install_systems();
  game::GameManager::level_no = 1;
  f.scenes.load_now("assult_scene");
  f.step(10);
  EXPECT_EQ(f.world.time().time_scale, 0.f);
  EXPECT_EQ(game::InGameGUI::Mode, -1);
  ASSERT_NE(f.world.find_with_tag("env"), nullptr);
  // The first enemies, and the first wave, which the gunship releases as it heads for its first waypoint.
  EXPECT_EQ(f.world.count_with_tag("enemy_soldier"), 5u);
  engine::GameObject* player = f.world.find_with_tag("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->transform().position(), engine::vec3(0, 16, -50));  // the level's close-in start
  EXPECT_GT(f.world.count_with_tag("blocker"), 0u);  // level geometry stops bullets

  f.press("start_btn");
  EXPECT_EQ(f.world.time().time_scale, 1.f);
  EXPECT_EQ(game::InGameGUI::Mode, 0);
  EXPECT_NE(f.world.find("ingame_penel"), nullptr);  // shown once started

  auto* manager = f.world.find_object_of_type<game::GameManager>();
  ASSERT_NE(manager, nullptr);
  for (int round = 0; round < 6 && !manager->game_end_called; ++round) {
    f.kill_all_soldiers();
    f.step(12);
  }
  EXPECT_TRUE(game::GameManager::waves_completed);
  ASSERT_TRUE(manager->game_end_called);
  EXPECT_TRUE(manager->is_game_status);
}

}  // namespace
