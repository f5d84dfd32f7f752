#pragma once
// Keeps its object across scene loads; the flag is shared by every instance, so only the first one
// created in a run survives and any later one removes its own object.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class infinite_object : public engine::Component {
 public:
  static inline bool objCreated = false;

  void awake();

  static void describe(engine::TypeInfo<infinite_object>&) {}
  static void reset_statics() { objCreated = false; }
};

}  // namespace game
