#include "game/mission/env_component_toner.h"

#include <functional>

#include "engine/core/world.h"
#include "game/common/hierarchy.h"
#include "game/common/names.h"

namespace game {

void env_component_toner::start() {
  engine::World& w = world();
  for (engine::GameObject* root : w.roots()) {
    // The renderer casts no shadows, so only the mesh colliders need removing.
    each_in_tree(*root, [&](engine::GameObject& o) {
      if (engine::Component* mc = o.get_component(names::type::MeshCollider)) w.destroy(*mc);
    });
  }
}

}  // namespace game
