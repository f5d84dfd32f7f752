#pragma once
// Lets its object go from its parent before its first frame, so it stays where it was placed while the
// parent moves on. The two names are the same behaviour placed under either name in the scenes.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class remove_parent : public engine::Component {
 public:
  void start();
  static void describe(engine::TypeInfo<remove_parent>&) {}
};

class disbale_parent : public engine::Component {
 public:
  void start();
  static void describe(engine::TypeInfo<disbale_parent>&) {}
};

}  // namespace game
