/*
 * Steps the enemy spawner frame by frame in a small stage where probes take the place of the
 * environment and the vehicles and record the messages they receive. Once the opening frames have
 * passed, a wave takes three frames: an idle check, a request sent to the environment, and a count
 * phase that releases vehicles. The level number and the rocket maximum are static and outlive a
 * test's world, so each test sets the level before the spawner wakes. Rocket totals are worked out
 * on activation, while waves need steps.
 */
#include "game/mission/enemy_spawner.h"

#include <gtest/gtest.h>

#include "game/hud/in_game_gui.h"
#include "game/mission/array_start_pos.h"
#include "game/mission/class_of_trans.h"
#include "game/mission/game_manager.h"
#include "tests/game/mission/mission_world.h"

namespace {

using mission_test::Probe;

struct SpawnerWorld : mission_test::MissionFixture {
  Probe* env_probe = nullptr;
  game::enemy_spawner* spawner = nullptr;
  game::InGameGUI* gui = nullptr;

  // Point i lies at x = i, so a vehicle's position tells which spawn point it was given; z tells
  // the two lists apart.
  engine::GameObject& spawn_list(const std::string& tag, int points, float z) {
    engine::GameObject& c = object(tag);
    c.set_tag(tag);
    auto& list = world.add_component<game::class_of_trans>(c);
    for (int i = 0; i < points; ++i) list.trasn.emplace_back(marker({float(i), 0, z}));
    return c;
  }

  // Level 1 of a table with `waves`, `humvees`, `helis`; vehicle templates are untagged probes.
  void build(int waves, int humvees, int helis, int min_enemies = 0) {
    engine::GameObject& hud = staged("hud", "ingamegui");
    gui = &world.add_component<game::InGameGUI>(hud);
    hud.set_active(true);
    engine::GameObject& env_root = object("env_root");
    engine::GameObject& env = object("env");
    env.set_tag("env");
    env.transform().set_parent(&env_root.transform());
    // The probe sits on the parent of the object tagged env, because that is where the request for
    // the next wave is expected to arrive.
    env_probe = &world.add_component<Probe>(env_root);
    auto& desc = world.add_component<game::array_start_pos>(env);
    for (int i = 0; i < 3; ++i) desc.array_enemy_pos.emplace_back(marker({0, 0, float(i)}));
    spawn_list("humvee_spawn_pos", 3, 100);
    spawn_list("heli_spawn_pos", 2, 200);
    engine::GameObject& humvee = prototype("humvee");
    world.add_component<Probe>(humvee);
    engine::GameObject& heli = prototype("heli");
    world.add_component<Probe>(heli);
    engine::GameObject& obj = staged("spawner", "enemy_spawner");
    spawner = &world.add_component<game::enemy_spawner>(obj);
    // The tables are indexed by level number, so level 1 reads the second entry. Both entries are
    // equal here, and a level of 2 or more lies outside the vehicle tables.
    spawner->number_of_waves = {waves, waves};
    spawner->number_of_humvees = {humvees, humvees};
    spawner->number_of_helis = {helis, helis};
    spawner->min_enemies = min_enemies;
    spawner->humvee_prefab = humvee;
    spawner->heli_prefab = heli;
    // Activated last, since the spawner reads its tables as it wakes; the rocket tests below check
    // the outcome without a single step.
    obj.set_active(true);
  }
  // Counts spawned copies. The prototype has a probe too but must not be included, as the first
  // test expects 0 before wave 1 is released.
  int made(const char* name) { return int(probes_named(name).size()); }
};

// Vehicles are shared out by whole division with at least one per wave while some remain, and the
// last wave releases what is left. The rocket total is one per vehicle, 5 + 1 = 6.
TEST(EnemySpawner, ThreePhaseCycleReleasesVehiclesPerWaveThenTheRest) {
  SpawnerWorld f;
  game::GameManager::level_no = 1;
  f.build(3, 5, 1);
  // frames 1-4: counting; 5: idle check passes; 6: request; 7: count.
  f.step(5);
  EXPECT_EQ(f.env_probe->count("enable_next_wave"), 0);
  EXPECT_TRUE(f.spawner->can_gen_enemies);
  struct After {
    int humvees, helis;
  };
  // Running totals, not amounts per wave: 5 humvees over 3 waves give 1, 1 and then the remaining
  // 3, so 1, 2, 5. The single helicopter comes with wave 1, although 1 / 3 rounds down to 0.
  const After expected[] = {{1, 1}, {2, 1}, {5, 1}};
  for (int wave = 1; wave <= 3; ++wave) {
    f.step();  // request phase
    EXPECT_EQ(f.env_probe->count("enable_next_wave"), wave);
    // The total after the previous wave; for wave 2 that is expected[0], and wave 1 has nothing
    // before it.
    const int before = wave == 1 ? 0 : expected[wave - 2].humvees;
    EXPECT_EQ(f.made("humvee"), before);  // vehicles come only in the count phase
    f.step();                             // count phase
    EXPECT_EQ(f.spawner->current_wave, wave);
    EXPECT_EQ(f.made("humvee"), expected[wave - 1].humvees) << "after wave " << wave;
    EXPECT_EQ(f.made("heli"), expected[wave - 1].helis) << "after wave " << wave;
    f.step();  // idle check: the field is still empty
  }
  EXPECT_EQ(game::enemy_spawner::max_rockets, 6);
  EXPECT_EQ(f.gui->total_level_rockets, 6);
}

// The first index is random, so the test checks just how each follows the last. With three points
// and a start of 1, five humvees get 1, 2, 0, 1, 2; with two points, the third helicopter is back
// at the first one's index.
TEST(EnemySpawner, VehicleSpawnIndicesRunThroughTheListFromARandomStartAndWrap) {
  SpawnerWorld f;
  game::GameManager::level_no = 1;
  f.build(1, 5, 3);
  // Seven frames reach the first count phase, and with a single wave the whole stock is released
  // in it.
  f.step(7);
  std::vector<int> ids;
  for (Probe* p : f.probes_named("humvee")) {
    ids.push_back(*p->first("set_spawn_id")->arg.get_if<int32_t>());
    EXPECT_EQ(p->game_object().transform().position(), engine::vec3(float(ids.back()), 0, 100));
  }
  ASSERT_EQ(ids.size(), 5u);
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], (ids[i - 1] + 1) % 3);
  std::vector<int> heli_ids;
  for (Probe* p : f.probes_named("heli")) heli_ids.push_back(*p->first("my_spawn_id")->arg.get_if<int32_t>());
  ASSERT_EQ(heli_ids.size(), 3u);
  EXPECT_EQ(heli_ids[1], (heli_ids[0] + 1) % 2);
  EXPECT_EQ(heli_ids[2], heli_ids[0]);
}

// Three tagged soldiers exceed the minimum of 2 and hold the wave back; a count equal to the
// minimum lets it go.
TEST(EnemySpawner, NextWaveWaitsUntilBothCountsDropToTheMinimum) {
  SpawnerWorld f;
  game::GameManager::level_no = 1;
  std::vector<engine::GameObject*> soldiers;
  for (int i = 0; i < 3; ++i) soldiers.push_back(&f.object("soldier"));
  for (auto* s : soldiers) s->set_tag("enemy_soldier");
  f.build(5, 0, 0, 2);
  // Far more than the five frames an empty field needs to pass the idle check, so it is the
  // soldiers that hold the spawner back.
  f.step(20);
  EXPECT_FALSE(f.spawner->can_gen_enemies);
  // Soldiers are counted by tag, so changing one tag lowers the count to 2 while the object itself
  // stays.
  soldiers[0]->set_tag("dead_soldier");
  f.step();
  EXPECT_TRUE(f.spawner->can_gen_enemies);
  f.step();
  EXPECT_EQ(f.env_probe->count("enable_next_wave"), 1);
}

// Level 7 lies beyond the two-entry tables, so the level total falls back to 3. The maximum adds
// the 2 saved missiles and becomes 5, while the HUD is given the 3 alone.
TEST(EnemySpawner, LevelOutsideTheVehicleTablesGivesThreeRockets) {
  SpawnerWorld f;
  game::GameManager::level_no = 7;
  f.prefs.set_int("saved_missiles", 2);
  f.build(1, 1, 1);
  EXPECT_TRUE(f.logged("problem is with the level number and array in enemy_spawner"));
  EXPECT_EQ(f.gui->total_level_rockets, 3);
  EXPECT_EQ(game::enemy_spawner::max_rockets, 5);
}

// Uses the plain fixture, because the other one would build a HUD. At level 1 the second entries
// count, 2 + 1 = 3 rockets, so the total is still worked out when the HUD is missing.
TEST(EnemySpawner, MissingHudIsLoggedAndSavedMissilesCreated) {
  mission_test::MissionFixture f;
  game::GameManager::level_no = 1;
  engine::GameObject& obj = f.staged("spawner", "enemy_spawner");
  auto& s = f.world.add_component<game::enemy_spawner>(obj);
  s.number_of_humvees = {0, 2};
  s.number_of_helis = {0, 1};
  obj.set_active(true);
  EXPECT_TRUE(f.logged("enemy spawner::: issue in finding ingamegui script"));
  EXPECT_TRUE(f.prefs.has_key("saved_missiles"));
  EXPECT_EQ(game::enemy_spawner::max_rockets, 3);
}

}  // namespace
