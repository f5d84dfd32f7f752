#pragma once
// The attack of wave soldiers that fight from the start: runs to the attack point of its spawn index on
// "dest_pos", then two single shots and a crouch, again and again; keeps fighting after the mission
// has ended.
#include "game/enemies/soldier_attack.h"

namespace game {

class enemy_attacking_wave : public single_shot_attack {
 public:
  void awake();
  void start();

  static void describe(engine::TypeInfo<enemy_attacking_wave>& t);

 protected:
  int draw_burst_length() override { return 1; }
};

}  // namespace game
