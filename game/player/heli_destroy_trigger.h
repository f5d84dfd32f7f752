#pragma once
// Sets off the barrel-like object it sits on when something on the crashing-wreck layer hits it.
#include "engine/core/component.h"
#include "engine/core/contact.h"
#include "engine/data/type_registry.h"

namespace game {

class heli_destroy_trigger : public engine::Component {
 public:
  static constexpr int kWreckLayer = 15;

  void on_collision_enter(const engine::Contact& contact);

  static void describe(engine::TypeInfo<heli_destroy_trigger>& t);
};

}  // namespace game
