#pragma once
// The not-enough-coins panel: its OK returns to the panel that handed over to it (the store, an
// upgrade row) and, in a mission frozen for a purchase, lets the game run again.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class nec_selection : public engine::Component {
 public:
  engine::ObjectRef prev_panel;
  engine::ObjectRef adv_panel, main_menu_panel;

  void ok_pressed();
  void set_prev_panel(engine::ObjectRef panel) { prev_panel = panel; }
  void show_val();

  static void describe(engine::TypeInfo<nec_selection>& t);
};

}  // namespace game
