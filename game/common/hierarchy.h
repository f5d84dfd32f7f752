#pragma once
// Walking an object's hierarchy.
#include <functional>

#include "engine/core/game_object.h"

namespace game {

// Calls `fn` on `root` and then on every descendant, depth first; the child list is copied per level
// so `fn` may reparent or destroy.
void each_in_tree(engine::GameObject& root, const std::function<void(engine::GameObject&)>& fn);

}  // namespace game
