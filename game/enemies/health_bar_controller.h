#pragma once
// The floating health bar of a clip-list soldier.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class health_bar_controller : public engine::Component {
 public:
  engine::ObjectRef fg_object;
  void change_health(int h);
  static void describe(engine::TypeInfo<health_bar_controller>& t);
};

}  // namespace game
