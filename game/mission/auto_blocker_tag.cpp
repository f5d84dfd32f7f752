/*
 * Walks the environment's object tree once at start and retags its colliders, so geometry added
 * later is not covered.
 */
#include "game/mission/auto_blocker_tag.h"

#include <functional>

#include "engine/core/world.h"
#include "game/common/hierarchy.h"
#include "game/common/names.h"

namespace game {

void AutoBlockerTag::start() {
  engine::GameObject* env = world().find_with_tag(names::tag::env);
  if (!env) {
    log("Level Not Found");
    return;
  }
  each_in_tree(*env, [](engine::GameObject& o) {
    // Only untagged objects change, so colliders that already carry a tag keep it.
    if ((o.get_component(names::type::MeshCollider) || o.get_component(names::type::BoxCollider)) &&
        o.compare_tag(names::tag::Untagged))
      o.set_tag(names::tag::blocker);
  });
}

}  // namespace game
