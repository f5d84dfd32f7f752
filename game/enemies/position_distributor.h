#pragma once
// The wander container on "dest_wand": hands out wander points one soldier at a time.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"
#include "game/enemies/point_pool.h"

namespace game {

class position_distributor : public engine::Component {
 public:
  std::vector<engine::ObjectRef> wandering_pos;
  std::vector<bool> pos_free_lock_wand;  // true: held by a soldier
  int counter_wand = 0;

  void start();

  // Draws a free point for `soldier` (releasing `held`, -1 for none) and answers at once through
  // soldier.set_next_firing_pos(point, index). With no free point the soldier is not called back and
  // keeps what it holds.
  template <class Soldier>
  void get_random_position(Soldier& soldier, int held) {
    const drawn_point p = draw(soldier.game_object(), held);
    if (p.index >= 0) soldier.set_next_firing_pos(p.point, p.index);
  }
  drawn_point draw(engine::GameObject& soldier, int held);

  static void describe(engine::TypeInfo<position_distributor>& t);

 private:
  std::vector<engine::ObjectRef> holders_;
};

}  // namespace game
