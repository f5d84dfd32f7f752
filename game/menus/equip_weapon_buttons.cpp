/*
 * Shows either a weapon page's equip button or its equipped mark with the play button. refresh
 * decides by comparing the profile's weapon number with the page's own, and btn_equip messages the
 * selection screen and then refreshes.
 */
#include "game/menus/equip_weapon_buttons.h"

#include "engine/core/world.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/menus/guns.h"
#include "game/menus/weapon_selection.h"
#include "game/profile/game_data.h"

namespace game {

using menu_ui::show;

void equip_weapon_buttons::refresh() {
  weapon_no = game_data::get_Instance(world())->get_ist_weapon_no();
  // With no guns component found, my_weapon_no keeps its earlier value, -1 unless the scene data
  // set it.
  if (auto* page = game_object().get_component_in_parent<guns>()) my_weapon_no = page->this_weapon_no;
  const bool equipped = weapon_no == my_weapon_no;
  show(equiped_btn_obj, equipped);
  show(equip_btn_obj, !equipped);
  show(play_button, equipped);
}

void equip_weapon_buttons::btn_equip() {
  // The message goes first, so that the refresh after it reads the profile with any change already
  // made.
  if (auto* screen = world().find_object_of_type<weapon_selection>())
    screen->game_object().send_message(names::msg::set_game_data_values);
  refresh();
  menu_ui::click(world());
}

void equip_weapon_buttons::describe(engine::TypeInfo<equip_weapon_buttons>& t) {
  t.field("equip_btn_obj", &equip_weapon_buttons::equip_btn_obj)
      .field("equiped_btn_obj", &equip_weapon_buttons::equiped_btn_obj)
      .field("play_button", &equip_weapon_buttons::play_button)
      .field("my_weapon_no", &equip_weapon_buttons::my_weapon_no)
      .field("weapon_no", &equip_weapon_buttons::weapon_no)
      .operation("btn_equip", &equip_weapon_buttons::btn_equip);
}

}  // namespace game
