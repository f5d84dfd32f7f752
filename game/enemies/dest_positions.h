#pragma once
// The firing container on "dest_pos" (and the active-soldier container on "dest_pos_active"): hands out
// firing points one soldier at a time, and holds per spawn index the attack point lists of the
// route-walking soldiers.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"
#include "game/enemies/point_pool.h"
#include "game/mission/class_of_trans.h"

namespace game {

class dest_positions : public engine::Component {
 public:
  std::vector<engine::ObjectRef> dest_pos;
  std::vector<bool> pos_free_lock_fired;  // true: held by a soldier
  int counter_fired = 0;
  std::vector<trans_list> array_class_of_trans;  // by spawn index; the first point is the attack point

  void start();

  // As position_distributor::get_random_position, answering through
  // soldier.set_next_firing_pos_for_firing(point, index).
  template <class Soldier>
  void get_random_position_for_firing(Soldier& soldier, int held) {
    const drawn_point p = draw(soldier.game_object(), held);
    if (p.index >= 0) soldier.set_next_firing_pos_for_firing(p.point, p.index);
  }
  drawn_point draw(engine::GameObject& soldier, int held);

  // The first point of list `spawn_index`; empty (with one log line) when there is none.
  engine::ObjectRef attack_point(int spawn_index) const;

  static void describe(engine::TypeInfo<dest_positions>& t);

 private:
  std::vector<engine::ObjectRef> holders_;
};

}  // namespace game
