#pragma once
// The route walker of wave soldiers: behaves as enemy_movement2, but the health component does not
// address it; it reacts only to "start_action" and "my_spawn_id".
#include "game/enemies/route_walker.h"

namespace game {

class enemy_movement_wave : public route_walker {
 public:
  void start() { find_route_and_schedule(); }
  void start_action() { start_action_walker(); }
  static void describe(engine::TypeInfo<enemy_movement_wave>& t) {
    describe_route_walker(t);
    t.operation("start_action", &enemy_movement_wave::start_action);
  }
};

}  // namespace game
