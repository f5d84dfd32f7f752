/*
 * Visits a tree parent first; children are read after the call on their parent, so ones it adds
 * are visited too.
 */
#include "game/common/hierarchy.h"

#include <vector>

#include "engine/core/transform.h"

namespace game {

void each_in_tree(engine::GameObject& root, const std::function<void(engine::GameObject&)>& fn) {
  fn(root);
  const std::vector<engine::GameObject*> kids = root.transform().children();
  for (engine::GameObject* c : kids) each_in_tree(*c, fn);
}

}  // namespace game
