#pragma once
// The attack of watchtower soldiers and paratroopers: fights from where it stands, in bursts of m + 1
// passes (m from 2 to 4) and a crouch, and after each crouch runs to its next shooting point when it
// has one. Freezes once the mission has ended.
#include <vector>

#include "game/enemies/soldier_attack.h"

namespace game {

class enemy_attacking_tower : public burst_attack {
 public:
  static constexpr float kMuzzleFlash = 0.05f;

  std::vector<engine::ObjectRef> shoot_point{2};
  int shoot_pos_int = 0;

  void start();

  static void describe(engine::TypeInfo<enemy_attacking_tower>& t);

 protected:
  bool stops_when_mission_ended() const override { return true; }
  int draw_burst_length() override;
  float muzzle_flash_seconds() const override { return kMuzzleFlash; }
  void on_start_running() override { set_bool("hide", false); }
  void on_last_pass_ended() override;
  void on_crouch_ended() override;

 private:
  engine::GameObject* next_shoot_point() const;
};

}  // namespace game
