#pragma once
// The movement of a soldier that never walks: on "start_action" it plays its first reaction when
// walking and hands over to enemy_attacking_tower; a waited state's end hands over to
// enemy_attacking_1.
#include "game/enemies/route_walker.h"

namespace game {

class enemy_movement_tower_island : public route_walker {
 public:
  void start_action();
  static void describe(engine::TypeInfo<enemy_movement_tower_island>& t) {
    describe_route_walker(t);
    t.operation("start_action", &enemy_movement_tower_island::start_action);
  }
};

}  // namespace game
