/*
 * Lends firing points to soldiers through point_pool, which works on this component's points, held
 * flags, holders and counter, and looks up fixed attack points by spawn index.
 */
#include "game/enemies/dest_positions.h"

#include <string>

#include "engine/core/world.h"

namespace game {

void dest_positions::start() {
  point_pool::build(pos_free_lock_fired, dest_pos.size());
}

drawn_point dest_positions::draw(engine::GameObject& soldier, int held) {
  return point_pool::draw(*this, dest_pos, pos_free_lock_fired, holders_, counter_fired, soldier, held,
                          "dest_positions");
}

// With three lists, index 3 logs and returns an empty reference, as does an index whose list is
// empty; -1 returns empty silently.
engine::ObjectRef dest_positions::attack_point(int spawn_index) const {
  if (spawn_index < 0 || std::size_t(spawn_index) >= array_class_of_trans.size() ||
      array_class_of_trans[std::size_t(spawn_index)].trasn.empty()) {
    // A soldier never given a spawn index (a wave's) fights where it stands by design.
    if (spawn_index >= 0)
      log("dest_positions: no attack point for spawn index " + std::to_string(spawn_index));
    return {};
  }
  return array_class_of_trans[std::size_t(spawn_index)].trasn.front();
}

void dest_positions::describe(engine::TypeInfo<dest_positions>& t) {
  t.field("dest_pos", &dest_positions::dest_pos)
      .field("array_class_of_trans", &dest_positions::array_class_of_trans);
}

}  // namespace game
