/*
 * Hides one list of panels, shows another and then triggers the menu click if that is switched on.
 */
#include "game/menus/panel_switch.h"

#include "engine/core/world.h"
#include "game/common/menu_ui.h"

namespace game {

using menu_ui::show;

void panel_switch::switch_panels() {
  // Hiding goes first, so a panel named in both lists ends up shown.
  menu_ui::show_all(hide, false);
  menu_ui::show_all(show, true);
  if (click) menu_ui::click(world());
}

void panel_switch::describe(engine::TypeInfo<panel_switch>& t) {
  t.field("show", &panel_switch::show)
      .field("hide", &panel_switch::hide)
      .field("click", &panel_switch::click)
      .operation("switch_panels", &panel_switch::switch_panels);
}

}  // namespace game
