/*
 * Tracks who holds which point in arrays that the container owns; `points`, `locks` and `holders`
 * share one index. `draw` takes back abandoned points, picks a free one, releases the old one and
 * records the new holder, in that order.
 */
#include "game/enemies/point_pool.h"

#include "engine/core/world.h"
#include "game/common/names.h"

namespace game {

void point_pool::build(std::vector<bool>& locks, std::size_t points) {
  locks.assign(points, false);
}

namespace {
bool holder_gone(const engine::ObjectRef& holder) {
  const engine::GameObject* h = holder.get();
  return !h || h->tag() == names::tag::dead_soldier;
}
}  // namespace

drawn_point point_pool::draw(engine::Component& container, const std::vector<engine::ObjectRef>& points,
                             std::vector<bool>& locks, std::vector<engine::ObjectRef>& holders, int& counter,
                             engine::GameObject& soldier, int held, std::string_view who) {
  if (locks.size() != points.size()) build(locks, points.size());
  holders.resize(points.size());
  bool any_free = false;
  for (std::size_t i = 0; i < locks.size(); ++i) {
    if (locks[i] && holder_gone(holders[i])) locks[i] = false;  // its soldier died: take it back
    any_free = any_free || !locks[i];
  }
  if (!any_free) {
    container.log(std::string(who) + ": no free position left");
    return {};
  }
  engine::Random& rng = container.world().random();
  // Ends because at least one index is known to be free. The soldier's `held` point is still
  // locked here, so the draw cannot return it; releasing it earlier would allow that.
  do {
    counter = rng.range(0, int(points.size()));
  } while (locks[std::size_t(counter)]);
  if (held >= 0 && std::size_t(held) < locks.size()) {
    locks[std::size_t(held)] = false;
    holders[std::size_t(held)] = {};
  }
  locks[std::size_t(counter)] = true;
  holders[std::size_t(counter)] = soldier.ref();
  return {points[std::size_t(counter)], counter};
}

}  // namespace game
