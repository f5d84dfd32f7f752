/*
 * Closes the panel by handing control back: the stored panel is shown again, the in-game interface
 * object is messaged, and a freeze made for a purchase is lifted. The return panel has to be set
 * before OK is pressed.
 */
#include "game/menus/nec_selection.h"

#include "engine/core/world.h"
#include "game/common/component_calls.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/common/ui_access.h"
#include "game/menus/show_values.h"

namespace game {

void nec_selection::ok_pressed() {
  engine::World& w = world();
  send_to_tag(w, names::tag::custom_banner, names::msg::screen_change);
  menu_ui::show(prev_panel, true);
  // The way back is used once: a later hand-over without a panel of its own (the weapon page) must
  // not reopen this one.
  prev_panel = {};
  if (engine::GameObject* hud = w.find_with_tag(names::tag::ingamegui)) {
    hud->send_message(names::msg::enable_para_objs);
    // Time restarts only when the flag was set, so a panel opened for another reason leaves the
    // time scale alone. Clearing the flag keeps a later OK from restarting time again.
    if (get_field(hud, names::type::InGameGUI, "is_custom_purchase_is_happening") == true) {
      set_field(hud, names::type::InGameGUI, "is_custom_purchase_is_happening", false);
      w.set_time_scale(1);
    }
  }
  game_object().set_active(false);
}

void nec_selection::show_val() {
  show_values::refresh_all(world());
}

void nec_selection::describe(engine::TypeInfo<nec_selection>& t) {
  using N = nec_selection;
  t.field("prev_panel", &N::prev_panel)
      .field("adv_panel", &N::adv_panel)
      .field("main_menu_panel", &N::main_menu_panel)
      .operation("ok_pressed", &N::ok_pressed)
      .operation("set_prev_panel", &N::set_prev_panel)
      .operation("show_val", &N::show_val);
}

}  // namespace game
