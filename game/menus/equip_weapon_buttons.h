#pragma once
// The equip and play buttons of one weapon page.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class equip_weapon_buttons : public engine::Component {
 public:
  engine::ObjectRef equip_btn_obj, equiped_btn_obj, play_button;
  int my_weapon_no = -1;
  int weapon_no = 0;

  void on_enable() { refresh(); }
  void start() { refresh(); }
  void btn_equip();
  void refresh();

  static void describe(engine::TypeInfo<equip_weapon_buttons>& t);
};

}  // namespace game
