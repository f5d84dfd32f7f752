#pragma once
// The weapon upgrade panel's coin display.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class weapon_grade : public engine::Component {
 public:
  engine::ObjectRef coins_text;

  void on_enable() { show_total_coins(); }
  void show_total_coins();

  static void describe(engine::TypeInfo<weapon_grade>& t);
};

}  // namespace game
