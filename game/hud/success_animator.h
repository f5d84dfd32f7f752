#pragma once
// The success panel's entrance: when shown, starts its animators' "Parent_active" state, swaps the
// objects it replaces for the level object, and plays its own sound.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class Success_animator : public engine::Component {
 public:
  std::vector<engine::ObjectRef> anim;  // objects carrying an Animator
  std::vector<engine::ObjectRef> disable;
  engine::ObjectRef level_obj;

  void on_enable();

  static void describe(engine::TypeInfo<Success_animator>& t);
};

}  // namespace game
