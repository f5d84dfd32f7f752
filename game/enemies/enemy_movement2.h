#pragma once
// The route walker of the mission's first soldiers: walks its spawn route, idling at every point, until
// the alarm or a hit, then hands the soldier over to enemy_attacking_1. The health component reaches it
// (alarm, hit reaction, golden-shot pause).
#include "game/enemies/route_walker.h"

namespace game {

class enemy_movement2 : public route_walker {
 public:
  void start() { find_route_and_schedule(); }
  void start_action() { start_action_walker(); }
  static void describe(engine::TypeInfo<enemy_movement2>& t) {
    describe_route_walker(t);
    t.operation("start_action", &enemy_movement2::start_action);
  }
};

}  // namespace game
