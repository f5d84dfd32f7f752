/*
 * Checks how the wave manager hands out enemy waves and places towers. Probes stand in for the
 * player and the sound object and count the messages they receive, so a test can tell a full wave
 * request from one that merely reveals enemies. The wave tests build an inactive environment
 * object, attach the manager and its waves, then activate it and run a frame before making
 * requests. The manager's wave counter is shared by both kinds of request, and the completed flag
 * is a static that is read after them. The tower test seeds the random generator so that the
 * placement can be predicted.
 */
#include "game/mission/wave_manager.h"

#include <gtest/gtest.h>

#include "game/mission/game_manager.h"
#include "tests/game/mission/mission_world.h"

namespace {

using mission_test::Probe;

struct WaveWorld : mission_test::MissionFixture {
  game::Wave_manager* manager = nullptr;
  Probe* player = nullptr;
  Probe* sound = nullptr;
  std::vector<engine::GameObject*> waves;

  // Call once per world, before using the manager. With 0 the wave list stays empty, which is a
  // valid setup.
  void build(int wave_count) {
    player = &probe_object("player", "Player");
    sound = &probe_object("sound", "interactive_sound");
    engine::GameObject& env = staged("env", "env");
    manager = &world.add_component<game::Wave_manager>(env);
    for (int i = 0; i < wave_count; ++i) {
      engine::GameObject& w = world.create_object("wave_" + std::to_string(i), &env.transform());
      // Each wave starts hidden, so active_self later shows whether the manager switched it on.
      w.set_active(false);
      waves.push_back(&w);
      manager->wave.emplace_back(w);
    }
    env.set_active(true);
    step();
  }
};

TEST(WaveManager, EmptyWaveListCompletesAtTheFirstRequest) {
  WaveWorld f;
  f.build(0);
  EXPECT_FALSE(game::GameManager::waves_completed);
  f.manager->game_object().send_message("enable_next_wave");
  EXPECT_TRUE(game::GameManager::waves_completed);
  EXPECT_EQ(f.player->count("move_to_next_point"), 0);
}

TEST(WaveManager, WavesSwitchOnInOrderThenTheListIsUsedUp) {
  WaveWorld f;
  f.build(2);
  // Stands for scenery left from the previous wave: a request must take the "wood" tag off it.
  engine::GameObject& old_tower = f.object("old_tower");
  old_tower.set_tag("wood");
  f.manager->enable_next_wave();
  EXPECT_TRUE(f.waves[0]->active_self());
  EXPECT_FALSE(f.waves[1]->active_self());
  EXPECT_TRUE(old_tower.compare_tag("Untagged"));
  EXPECT_EQ(f.player->count("move_to_next_point"), 1);
  EXPECT_EQ(f.player->count("increase_speed"), 1);
  EXPECT_EQ(f.sound->count("play_wave_sound"), 1);
  f.manager->enable_next_wave();
  EXPECT_TRUE(f.waves[1]->active_self());
  EXPECT_FALSE(game::GameManager::waves_completed);
  // No wave is left for this third request. It sets the completed flag, leaves the counter at 2
  // and sends the player no further move.
  f.manager->enable_next_wave();
  EXPECT_TRUE(game::GameManager::waves_completed);
  EXPECT_EQ(f.manager->wave_count, 2);
  EXPECT_EQ(f.player->count("move_to_next_point"), 2);
}

TEST(WaveManager, ShowEnemySwitchesOnTheNextWaveOnly) {
  WaveWorld f;
  f.build(2);
  // Advances the same counter as a full request but does not tell the player to move on.
  f.manager->show_enemy();
  EXPECT_TRUE(f.waves[0]->active_self());
  EXPECT_EQ(f.manager->wave_count, 1);
  EXPECT_EQ(f.player->count("move_to_next_point"), 0);
  f.manager->show_enemy();
  f.manager->show_enemy();  // past the end: nothing
  EXPECT_EQ(f.manager->wave_count, 2);
}

TEST(WaveManager, TowersArePlacedFromARandomSlotAndWrap) {
  mission_test::MissionFixture f;
  // The seed makes the first draw among three slots come out as 2, so placing starts at the last
  // slot and has to wrap.
  f.world.random().seed(mission_test::seed_for_first_draw(3, 2));
  engine::GameObject& env = f.staged("env", "env");
  auto& m = f.world.add_component<game::Wave_manager>(env);
  ASSERT_EQ(m.tower_pos.size(), 3u);
  // Slots 0, 1 and 2 lie at x = 0, 10 and 20, so a tower's x tells which slot it got.
  for (int i = 0; i < 3; ++i) m.tower_pos[size_t(i)] = f.marker({float(i) * 10, 0, 0});
  engine::GameObject& tower = f.prototype("tower");
  f.world.add_component<Probe>(tower);
  // The empty middle entry uses up no slot: the first tower takes slot 2 (x = 20) and the third
  // wraps to slot 0 (x = 0). Had the gap counted, the third would stand at 10.
  m.tower = {tower, engine::ObjectRef(), tower};
  env.set_active(true);
  f.step();
  std::vector<float> xs;
  for (Probe* p : f.probes_named("tower")) xs.push_back(p->game_object().transform().position().x);
  EXPECT_EQ(xs, (std::vector<float>{20, 0}));
}

}  // namespace
