#pragma once
// Tags the level geometry's untagged colliders "blocker", so they stop bullets.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class AutoBlockerTag : public engine::Component {
 public:
  void start();
};

}  // namespace game
