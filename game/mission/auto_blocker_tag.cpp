#include "game/mission/auto_blocker_tag.h"

#include <functional>

#include "engine/core/world.h"
#include "game/common/hierarchy.h"

namespace game {

void AutoBlockerTag::start() {
  engine::GameObject* env = world().find_with_tag("env");
  if (!env) {
    log("Level Not Found");
    return;
  }
  each_in_tree(*env, [](engine::GameObject& o) {
    if ((o.get_component("MeshCollider") || o.get_component("BoxCollider")) && o.compare_tag("Untagged"))
      o.set_tag("blocker");
  });
}

}  // namespace game
