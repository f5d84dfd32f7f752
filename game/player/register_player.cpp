/*
 * Adds the player folder's component classes to the engine's type registry, each under a string
 * name. The template argument picks the class and the string is the name it is registered under,
 * so the two have to be changed together. The strings repeat the class names letter for letter,
 * with their mixed case and odd spellings, and tidying one would register the class under a
 * different name. The function keeps no state of its own and is called from register_game_types.
 */
#include "game/player/air_strike_movement.h"
#include "game/player/bird_movement_1.h"
#include "game/player/bullet_manager.h"
#include "game/player/camerarotate.h"
#include "game/player/clip_size_manager.h"
#include "game/player/continous_clicked.h"
#include "game/player/duck_manager.h"
#include "game/player/force_to_rigidbody.h"
#include "game/player/fps_controller.h"
#include "game/player/fps_input_controller.h"
#include "game/player/go_back_to_player.h"
#include "game/player/golden_bullet_setter.h"
#include "game/player/golden_bullet_sounds.h"
#include "game/player/golden_bullet_starter.h"
#include "game/player/golden_effect_controller.h"
#include "game/player/grenade.h"
#include "game/player/grenade_behaviour.h"
#include "game/player/gun.h"
#include "game/player/gun_handdle.h"
#include "game/player/heli_destroy_trigger.h"
#include "game/player/heli_static_movement.h"
#include "game/player/mouse_look.h"
#include "game/player/on_barrel_explode.h"
#include "game/player/player_bullet_mover.h"
#include "game/player/player_damage_controller.h"
#include "game/player/player_move_assult.h"
#include "game/player/radial_slider_zoom.h"
#include "game/player/rocket_damage_controller.h"
#include "game/player/rotate.h"
#include "game/player/simple_bullet_mover.h"
#include "game/player/speed_giver.h"
#include "game/player/store_item_controller.h"
#include "game/player/zoom_in_out.h"
#include "game/register_game_types.h"

namespace game {

void register_player_types(engine::Registry& registry) {
  registry.add<player_bullet_mover>("player_bullet_mover");
  registry.add<simple_bullet_mover>("simple_bullet_mover");
  // simple_bullet_mover fetches this component through get_Instance when it hits an enemy, to read
  // the damage to deal.
  registry.add<bullet_manager>("bullet_manager");
  registry.add<golden_effect_controller>("golden_effect_controller");
  registry.add<golden_bullet_setter>("golden_bullet_setter");
  registry.add<golden_bullet_starter>("golden_bullet_starter");
  registry.add<golden_bullet_sounds>("golden_bullet_sounds");
  registry.add<goBack_to_player>("goBack_to_player");
  registry.add<Gun>("Gun");
  // ZoomInOut looks this component up by type on each step and does nothing when none is found or
  // it has no current gun.
  registry.add<GunHanddle>("GunHanddle");
  registry.add<clip_size_manager>("clip_size_manager");
  registry.add<rotate>("rotate");
  registry.add<continous_clicked>("continous_clicked");
  registry.add<FPSInputController>("FPSInputController");
  registry.add<radial_slider_zoom>("radial_slider_zoom");
  registry.add<MouseLook>("MouseLook");
  registry.add<FPSController>("FPSController");
  registry.add<ZoomInOut>("ZoomInOut");
  registry.add<camerarotate>("camerarotate");
  registry.add<player_damage_controller>("player_damage_controller");
  registry.add<speed_giver>("speed_giver");
  registry.add<bird_movement_1>("bird_movement_1");
  // No include is named after this class, so its declaration arrives through one of the other
  // headers; check this line before dropping an include that seems unneeded.
  registry.add<bird_movement_Boat>("bird_movement_Boat");
  registry.add<heli_static_movement>("heli_static_movement");
  registry.add<Player_move_assult>("Player_move_assult");
  registry.add<DuckManager>("DuckManager");
  registry.add<store_item_controller>("store_item_controller");
  registry.add<GrenadeBehaviour>("GrenadeBehaviour");
  registry.add<Grenade>("Grenade");
  registry.add<air_strike_movement>("air_strike_movement");
  // The string is also the tag of the object that carries this component, so the same spelling
  // serves two separate lookups.
  registry.add<rocket_damage_controller>("rocket_damage_controller");
  registry.add<on_barrel_explode>("on_barrel_explode");
  registry.add<heli_destroy_trigger>("heli_destroy_trigger");
  registry.add<force_to_rigidbody>("force_to_rigidbody");
}

}  // namespace game
