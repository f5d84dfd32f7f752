/*
 * Adds the HUD's component types to the registry it is handed, each under a string equal to its
 * class name. The template argument picks the C++ type and the string is the name the registry
 * receives, so the two can change independently. No state is kept here.
 */
#include "game/hud/blinking_text.h"
#include "game/hud/count_up_text.h"
#include "game/hud/curve_fadeout.h"
#include "game/hud/curve_move.h"
#include "game/hud/destroy_after.h"
#include "game/hud/diable_after.h"
#include "game/hud/enable_after.h"
#include "game/hud/fade.h"
#include "game/hud/in_game_gui.h"
#include "game/hud/look_at_player.h"
#include "game/hud/mini_map_follow.h"
#include "game/hud/on_enable_anim.h"
#include "game/hud/popup_scaling.h"
#include "game/hud/remove_parent.h"
#include "game/hud/show_random_texts.h"
#include "game/hud/success_animator.h"
#include "game/register_game_types.h"

namespace game {

void register_hud_types(engine::Registry& registry) {
  registry.add<InGameGUI>("InGameGUI");
  registry.add<count_up_text>("count_up_text");
  registry.add<curveMove>("curveMove");
  registry.add<curve_move_disable>("curve_move_disable");
  registry.add<curve_fadeout>("curve_fadeout");
  registry.add<curve_fadeout_image>("curve_fadeout_image");
  registry.add<popup_scaling>("popup_scaling");
  registry.add<popup_scaling_disable>("popup_scaling_disable");
  registry.add<Success_animator>("Success_animator");
  registry.add<fade>("fade");
  registry.add<fade_in_out>("fade_in_out");
  // The string repeats the class's spelling letter for letter; data that uses this name would not
  // match a respelled one.
  registry.add<diable_after>("diable_after");
  registry.add<enable_after>("enable_after");
  // A type of its own beside remove_parent, with the same behaviour; scenes use both names, so
  // both entries are needed.
  registry.add<disbale_parent>("disbale_parent");
  registry.add<remove_parent>("remove_parent");
  registry.add<BlinkingText>("BlinkingText");
  registry.add<Mini_map_follow>("Mini_map_follow");
  registry.add<on_enable_anim>("on_enable_anim");
  registry.add<destroy_after>("destroy_after");
  registry.add<show_random_texts>("show_random_texts");
  registry.add<look_at_player>("look_at_player");
}

}  // namespace game
