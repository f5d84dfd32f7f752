#pragma once
// The attack of soldiers placed in the scene to fight from the start: leaves its parent whenever it is
// enabled, runs to the attack point of its (scene-set) spawn index on "dest_pos_active", then fires
// single shots in attacks of m + 1 passes (m from 5 to 14); keeps fighting after the mission has ended.
#include "game/enemies/soldier_attack.h"

namespace game {

class enemy_attacking_active_sol : public single_shot_attack {
 public:
  void awake();
  void on_enable();
  void start();
  void start_action() {}  // the gunship's alert reaches every soldier; this one is already fighting

  static void describe(engine::TypeInfo<enemy_attacking_active_sol>& t);

 protected:
  int draw_burst_length() override;
};

}  // namespace game
