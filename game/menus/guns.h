#pragma once
// One weapon page: its number and whether it is still for sale.
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class guns : public engine::Component {
 public:
  int this_weapon_no = 1;
  engine::ObjectRef locked_obj;
  // Shown once the weapon is owned (it carries the upgrade button); may be empty.
  engine::ObjectRef owned_obj;
  std::string weapon_string;

  void awake();
  void on_enable() { activate_lock_unlock(); }
  void activate_lock_unlock();

  static void describe(engine::TypeInfo<guns>& t);
};

}  // namespace game
