#pragma once
// The attack of route-walking soldiers (enemy_movement2, enemy_movement_wave,
// enemy_movement_tower_island hand over to it): runs to the soldier's attack point on "dest_pos", then
// fires bursts of m + 1 passes (m from 5 to 7) and crouches, again and again. Freezes once the mission
// has ended.
#include "game/enemies/soldier_attack.h"

namespace game {

class enemy_attacking_1 : public burst_attack {
 public:
  static constexpr float kMuzzleFlash = 0.01f;

  void awake();
  void start();

  static void describe(engine::TypeInfo<enemy_attacking_1>& t);

 protected:
  bool stops_when_mission_ended() const override { return true; }
  int draw_burst_length() override;
  float muzzle_flash_seconds() const override { return kMuzzleFlash; }
};

}  // namespace game
