/*
 * Lends its point list, locks and holders to `point_pool`, which applies the drawing rule to them.
 */
#include "game/enemies/position_distributor.h"

#include "engine/core/world.h"

namespace game {

void position_distributor::start() {
  point_pool::build(pos_free_lock_wand, wandering_pos.size());
}

// The result's index is -1 when no point is free; `held` then stays locked for the soldier.
drawn_point position_distributor::draw(engine::GameObject& soldier, int held) {
  return point_pool::draw(*this, wandering_pos, pos_free_lock_wand, holders_, counter_wand, soldier, held,
                          "position_distributor");
}

void position_distributor::describe(engine::TypeInfo<position_distributor>& t) {
  t.field("wandering_pos", &position_distributor::wandering_pos);
}

}  // namespace game
