/*
 * Checks how a GameManager decides that a mission is won or lost and how the result reaches the
 * HUD and sound objects. A test builds an OutcomeWorld, where build() wakes an enemy spawner, then
 * probe objects, then a manager that shares its object with a Probe, and steps one frame. The test
 * then changes the class-wide counters and object tags, or sends death and respawn messages, and
 * moves the world on by frames or game seconds. The probes record what they hear, so message
 * counts, arguments and times are the evidence.
 */
#include "game/mission/game_manager.h"

#include <gtest/gtest.h>

#include "game/mission/enemy_spawner.h"
#include "tests/game/mission/mission_world.h"

namespace {

using mission_test::Probe;

// The pointers are null until build() has run, so a test calls it before touching them.
struct OutcomeWorld : mission_test::MissionFixture {
  game::GameManager* manager = nullptr;
  Probe* hud = nullptr;
  Probe* sound = nullptr;
  Probe* player = nullptr;

  void build(int humvees, int helis) {
    game::GameManager::level_no = 1;
    engine::GameObject& sp = staged("spawner", "enemy_spawner");
    auto& s = world.add_component<game::enemy_spawner>(sp);
    s.number_of_waves = {9, 9};  // never counts out during the test
    // Both entries hold the same count; {1, 1} gives a quota of 1 in the first test, so the
    // manager takes one entry rather than the sum.
    s.number_of_humvees = {humvees, humvees};
    s.number_of_helis = {helis, helis};
    s.min_enemies = -1;
    sp.set_active(true);
    sound = &probe_object("sound", "interactive_sound");
    player = &probe_object("player", "Player");
    engine::GameObject& h = staged("hud", "ingamegui");
    manager = &world.add_component<game::GameManager>(h);
    hud = &world.add_component<Probe>(h);
    // Activated only now, so that the manager and the probe are both in place when the object
    // wakes.
    h.set_active(true);
    step();
  }

  // Steps until the manager decides; returns the game time of the decisive frame.
  double step_until_decided(int max_frames = 30) {
    // Running out of frames also ends the loop and still returns the current time, so the caller
    // has to assert game_end_called before using the result.
    for (int i = 0; i < max_frames && !manager->game_end_called; ++i) step();
    return world.time().time;
  }
};

TEST(GameManager, WinNeedsTheWaveListUsedUpQuotasMetAndTheFieldClear) {
  OutcomeWorld f;
  f.build(1, 1);
  EXPECT_EQ(f.manager->max_humvee, 1);
  EXPECT_EQ(f.manager->max_heli, 1);
  f.step(30);  // field empty, quotas unmet, waves not done
  game::GameManager::humvee_destroyed = 1;
  game::GameManager::heli_destroyed = 1;
  f.step(30);  // the last soldier may be dead, but the waves are not used up
  EXPECT_FALSE(f.manager->game_end_called);

  game::GameManager::waves_completed = true;
  engine::GameObject& heli = f.object("heli");
  heli.set_tag("Enemy");
  f.step(30);
  EXPECT_FALSE(f.manager->game_end_called) << "a live vehicle blocks the win";
  heli.set_tag("Untagged");
  engine::GameObject& soldier = f.object("soldier");
  soldier.set_tag("enemy_soldier");
  f.step(30);
  EXPECT_FALSE(f.manager->game_end_called);

  soldier.set_tag("dead_soldier");
  // Six frames are enough to reach a check, as the zero-quota test below shows.
  const double decided = f.step_until_decided(6);
  ASSERT_TRUE(f.manager->game_end_called);
  EXPECT_TRUE(f.manager->is_game_end);
  EXPECT_EQ(f.hud->count("game_is_ended"), 0) << "not in the decisive frame";
  EXPECT_EQ(f.sound->count("play_mission_accomplished"), 1);
  f.run_game_seconds(0.5f);
  ASSERT_EQ(f.hud->count("game_is_ended"), 1);
  const Probe::Heard& ended = *f.hud->first("game_is_ended");
  EXPECT_EQ(*ended.arg.get_if<bool>(), true);
  // The relay can only land on a frame, so it may be up to one frame later than 0.4 s but never
  // earlier; the 1e-6 absorbs rounding.
  EXPECT_NEAR(ended.time - decided, 0.4, f.frame_time + 1e-6);
  EXPECT_GE(ended.time - decided, 0.4 - 1e-6);
}

TEST(GameManager, ZeroQuotasWinAtTheFirstCheckAfterTheWaves) {
  OutcomeWorld f;
  f.build(0, 0);
  game::GameManager::waves_completed = true;
  f.step(5);
  EXPECT_FALSE(f.manager->game_end_called);
  f.step();  // the sixth frame checks
  EXPECT_TRUE(f.manager->game_end_called);
}

TEST(GameManager, LossRelaysAfterDelayAndRespawnReturnsToPlay) {
  OutcomeWorld f;
  f.build(0, 0);
  f.manager->game_object().send_message("player_dead");
  EXPECT_EQ(f.sound->count("play_generic_mission_fail"), 1);
  f.manager->game_object().send_message("game_lost_called");  // pending: not rescheduled
  f.run_game_seconds(1.f);
  ASSERT_EQ(f.hud->count("game_is_ended"), 1);
  EXPECT_EQ(*f.hud->first("game_is_ended")->arg.get_if<bool>(), false);
  // Still one, so the second loss message did not run the loss again.
  EXPECT_EQ(f.sound->count("play_generic_mission_fail"), 1);

  f.manager->game_object().send_message("player_respwaned");
  EXPECT_EQ(f.player->count("Respwan_The_Player"), 1);
  EXPECT_FALSE(f.manager->game_end_called);
  EXPECT_EQ(f.hud->count("player_respwan"), 0);
  f.run_game_seconds(0.5f);
  EXPECT_EQ(f.hud->count("player_respwan"), 1);

  // A later death ends the mission again.
  f.manager->game_object().send_message("player_dead");
  f.run_game_seconds(0.5f);
  EXPECT_EQ(f.hud->count("game_is_ended"), 2);
}

TEST(GameManager, RespawnWithoutPendingResultOnlyRevivesThePlayer) {
  OutcomeWorld f;
  f.build(0, 0);
  f.manager->player_respwaned();
  EXPECT_TRUE(f.manager->is_game_status);
  EXPECT_EQ(f.player->count("Respwan_The_Player"), 1);
  f.run_game_seconds(1.f);
  EXPECT_EQ(f.hud->count("player_respwan"), 0);
}

TEST(GameManager, PausedGameHoldsTheRelay) {
  OutcomeWorld f;
  f.build(0, 0);
  f.manager->player_dead();
  // At time scale 0 the 120 frames add no game time, so the relay's delay cannot run out.
  f.world.set_time_scale(0);
  f.step(120);
  EXPECT_EQ(f.hud->count("game_is_ended"), 0);
  f.world.set_time_scale(1);
  f.run_game_seconds(0.5f);
  EXPECT_EQ(f.hud->count("game_is_ended"), 1);
}

TEST(GameManager, StartClearsTheMissionCounters) {
  OutcomeWorld f;
  // Set before build(), because the manager clears these class-wide values as it starts.
  game::GameManager::soldier_killed = 9;
  game::GameManager::waves_completed = true;
  f.build(0, 0);
  EXPECT_EQ(game::GameManager::soldier_killed, 0);
  EXPECT_FALSE(game::GameManager::waves_completed);
}

}  // namespace
