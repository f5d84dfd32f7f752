#pragma once
// Removes the mesh colliders from a freshly built environment.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class env_component_toner : public engine::Component {
 public:
  void start();
};

}  // namespace game
