/*
 * Registers the menu components with the engine's type registry, one entry per class, each under a
 * string name. The strings repeat the class names exactly, mixed case and underscores included.
 * Scene data names components by text, so renaming a class in C++ should leave its string alone
 * unless the data changes with it. A new menu component needs both its include and an add line
 * here.
 */
#include "game/menus/equip_weapon_buttons.h"
#include "game/menus/fake_loading.h"
#include "game/menus/frame_rate_cap.h"
#include "game/menus/game_manager1.h"
#include "game/menus/guns.h"
#include "game/menus/infinite_object.h"
#include "game/menus/inventory.h"
#include "game/menus/inventory_handler.h"
#include "game/menus/level_selection_locking.h"
#include "game/menus/level_selection_scroll.h"
#include "game/menus/loading_text.h"
#include "game/menus/main_menu_1.h"
#include "game/menus/main_menu_forced_tutorial.h"
#include "game/menus/mission_sel_locking.h"
#include "game/menus/nec_selection.h"
#include "game/menus/panel_switch.h"
#include "game/menus/preloadingscene.h"
#include "game/menus/purchase_meta.h"
#include "game/menus/rate_us_panel.h"
#include "game/menus/sensitivity_value.h"
#include "game/menus/show_values.h"
#include "game/menus/sprite_switch.h"
#include "game/menus/store_item_open.h"
#include "game/menus/store_selection.h"
#include "game/menus/texture_no.h"
#include "game/menus/weapon_grade.h"
#include "game/menus/weapon_selection.h"
#include "game/register_game_types.h"

namespace game {

// The registry belongs to the caller and is only added to here. `inventory` and `InventoryHandler`
// are separate classes with separate entries, so neither string can stand in for the other.
void register_menus_types(engine::Registry& registry) {
  registry.add<preloadingscene>("preloadingscene");
  registry.add<infinite_object>("infinite_object");
  registry.add<fake_loading>("fake_loading");
  registry.add<loading_text>("loading_text");
  registry.add<GameManager1>("GameManager1");
  registry.add<main_menu_1>("main_menu_1");
  registry.add<rate_us_panel>("rate_us_panel");
  registry.add<panel_switch>("panel_switch");
  registry.add<mission_sel_locking>("mission_sel_locking");
  registry.add<level_selection_locking>("level_selection_locking");
  registry.add<levelSelection_Scroll>("levelSelection_Scroll");
  registry.add<weapon_selection>("weapon_selection");
  registry.add<guns>("guns");
  registry.add<equip_weapon_buttons>("equip_weapon_buttons");
  registry.add<inventory>("inventory");
  registry.add<weapon_grade>("weapon_grade");
  registry.add<store_item_open>("store_item_open");
  registry.add<purchase_meta>("purchase_meta");
  registry.add<show_values>("show_values");
  registry.add<store_selection>("store_selection");
  registry.add<nec_selection>("nec_selection");
  registry.add<sensitivity_value>("sensitivity_value");
  // This class and music_value are declared in sensitivity_value.h. Their base, volume_slider, has
  // no entry: its constructor is protected and needs the keys and the volume that the derived
  // classes pass in.
  registry.add<sound_value>("sound_value");
  registry.add<music_value>("music_value");
  registry.add<sprite_switch>("sprite_switch");
  registry.add<texture_no>("texture_no");
  registry.add<change_textures>("change_textures");
  registry.add<frame_rate_cap>("frame_rate_cap");
  registry.add<MainMenuForcedTutorial>("MainMenuForcedTutorial");
  registry.add<InventoryHandler>("InventoryHandler");
}

}  // namespace game
