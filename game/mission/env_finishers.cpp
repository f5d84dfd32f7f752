/*
 * Spins the sky from world time, strips mesh colliders from the world's object trees and tags
 * level geometry as bullet blockers; the last two share one recursive tree walk.
 */
#include "game/mission/env_finishers.h"

#include <functional>
#include <vector>

#include "engine/core/world.h"

namespace game {

namespace {
void each_in_tree(engine::GameObject& root, const std::function<void(engine::GameObject&)>& fn) {
  fn(root);
  // The list is a local copy, so the walk does not depend on the live one if fn changes the
  // hierarchy.
  const std::vector<engine::GameObject*> kids = root.transform().children();
  for (engine::GameObject* c : kids) each_in_tree(*c, fn);
}
}  // namespace

void sky_box_rotation::update() {
  world().render_settings().sky.rotation = float(world().time().time) * speed;
}

void env_component_toner::start() {
  engine::World& w = world();
  for (engine::GameObject* root : w.roots()) {
    // The renderer casts no shadows, so only the mesh colliders need removing.
    each_in_tree(*root, [&](engine::GameObject& o) {
      if (engine::Component* mc = o.get_component("MeshCollider")) w.destroy(*mc);
    });
  }
}

void AutoBlockerTag::start() {
  engine::GameObject* env = world().find_with_tag("env");
  if (!env) {
    log("Level Not Found");
    return;
  }
  each_in_tree(*env, [](engine::GameObject& o) {
    // An object that already carries another tag keeps it.
    if ((o.get_component("MeshCollider") || o.get_component("BoxCollider")) && o.compare_tag("Untagged"))
      o.set_tag("blocker");
  });
}

}  // namespace game
