#pragma once
// The watchtower soldier's and the paratrooper's movement: no route; on the alarm (at once for a tower
// guard, on landing for a paratrooper) it plays its first reaction when walking and enables
// enemy_attacking_tower, walking first to its firing spot `pos_to_shoot` when it has one.
#include "game/enemies/route_walker.h"

namespace game {

class enemy_movement_tower : public route_walker {
 public:
  engine::ObjectRef pos_to_shoot;  // may be absent
  bool move = false;
  bool is_para = false;
  float step = 0;

  void start();
  void start_action();

  static void describe(engine::TypeInfo<enemy_movement_tower>& t);

 protected:
  void hand_over() override;
  void pre_update() override;
};

}  // namespace game
