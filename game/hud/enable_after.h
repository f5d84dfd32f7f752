#pragma once
// Keeps its mesh hidden for its first few hundredths of a second (while a freshly placed effect settles)
// and leaves its parent so it stays where it was dropped; a boat's keeps riding with the boat.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class enable_after : public engine::Component {
 public:
  bool is_boat = false;

  void awake();
  void start();
  void enable_mesh();

  static void describe(engine::TypeInfo<enable_after>& t);
};

}  // namespace game
