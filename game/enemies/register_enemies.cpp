/*
 * Enters the enemy component types in the engine's registry, each under a string that matches its
 * C++ class name. One call to `register_enemies_types` adds them all, and the function keeps no
 * state of its own. Each type comes from a header included above, so a new component needs both
 * its include and its own line in the function.
 */
#include "game/enemies/damage.h"
#include "game/enemies/damage_manager.h"
#include "game/enemies/dest_positions.h"
#include "game/enemies/enemy_attacking_1.h"
#include "game/enemies/enemy_attacking_active_sol.h"
#include "game/enemies/enemy_attacking_tower.h"
#include "game/enemies/enemy_attacking_wave.h"
#include "game/enemies/enemy_bullet_mover.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_damage.h"
#include "game/enemies/enemy_damage_manager.h"
#include "game/enemies/enemy_effect_controller.h"
#include "game/enemies/enemy_heli_flight.h"
#include "game/enemies/enemy_movement1.h"
#include "game/enemies/enemy_movement2.h"
#include "game/enemies/enemy_movement_tower.h"
#include "game/enemies/enemy_movement_tower_island.h"
#include "game/enemies/enemy_movement_wave.h"
#include "game/enemies/enemy_properties.h"
#include "game/enemies/enemy_weapon_controller.h"
#include "game/enemies/health_bar_controller.h"
#include "game/enemies/heli_controller.h"
#include "game/enemies/humvee_controller.h"
#include "game/enemies/parachute.h"
#include "game/enemies/position_distributor.h"
#include "game/enemies/target_properties.h"
#include "game/register_game_types.h"

namespace game {

void register_enemies_types(engine::Registry& registry) {
  registry.add<enemy_damage>("enemy_damage");
  registry.add<enemy_controller>("enemy_controller");
  registry.add<health_bar_controller>("health_bar_controller");
  registry.add<enemy_damage_manager>("enemy_damage_manager");
  registry.add<enemy_properties>("enemy_properties");
  registry.add<enemy_attacking_1>("enemy_attacking_1");
  registry.add<enemy_attacking_tower>("enemy_attacking_tower");
  registry.add<enemy_attacking_active_sol>("enemy_attacking_active_sol");
  registry.add<enemy_attacking_wave>("enemy_attacking_wave");
  registry.add<enemy_bullet_mover>("enemy_bullet_mover");
  // `Damage` and `DamageManager` are separate types from `enemy_damage` and
  // `enemy_damage_manager`, so each needs its own entry.
  registry.add<Damage>("Damage");
  registry.add<DamageManager>("DamageManager");
  registry.add<enemy_weapon_controller>("enemy_weapon_controller");
  registry.add<enemy_effect_controller>("enemy_effect_controller");
  registry.add<position_distributor>("position_distributor");
  registry.add<dest_positions>("dest_positions");
  registry.add<target_properties>("target_properties");
  registry.add<enemy_movement1>("enemy_movement1");
  registry.add<enemy_movement2>("enemy_movement2");
  registry.add<enemy_movement_wave>("enemy_movement_wave");
  // `Parachute` reaches a movement component by type name rather than by C++ type when it raises
  // the landing alarm.
  registry.add<enemy_movement_tower>("enemy_movement_tower");
  registry.add<enemy_movement_tower_island>("enemy_movement_tower_island");
  registry.add<Parachute>("Parachute");
  registry.add<humvee_controller>("humvee_controller");
  // Both types derive from `occupied_structure`, which has no entry itself: each one's `describe`
  // brings in the shared fields through `describe_structure`.
  registry.add<heli_controller>("heli_controller");
  registry.add<heli_controller_1>("heli_controller_1");
  registry.add<enemy_heli_flight>("enemy_heli_flight");
}

}  // namespace game
