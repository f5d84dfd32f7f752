/*
 * Adds the mission's component types to the engine registry, pairing each class with a string
 * name.
 */
#include "game/mission/array_start_pos.h"
#include "game/mission/auto_blocker_tag.h"
#include "game/mission/class_of_trans.h"
#include "game/mission/enemy_spawner.h"
#include "game/mission/env_component_toner.h"
#include "game/mission/env_start_meta.h"
#include "game/mission/game_manager.h"
#include "game/mission/game_starter.h"
#include "game/mission/sky_box_rotation.h"
#include "game/mission/tut_manager.h"
#include "game/mission/tutorial.h"
#include "game/mission/wave_manager.h"
#include "game/register_game_types.h"

namespace game {

// A new mission component needs its header included above and an entry here. The compiler does not
// check the string against the class, so renaming a class leaves its registered name unchanged,
// and lookups by string must use the name given here.
void register_mission_types(engine::Registry& registry) {
  registry.add<GameManager>("GameManager");
  registry.add<game_starter>("game_starter");
  registry.add<array_start_pos>("array_start_pos");
  registry.add<env_start_meta>("env_start_meta");
  registry.add<sky_box_rotation>("sky_box_rotation");
  registry.add<env_component_toner>("env_component_toner");
  registry.add<AutoBlockerTag>("AutoBlockerTag");
  registry.add<class_of_trans>("class_of_trans");
  registry.add<array_class_of_trans>("array_class_of_trans");
  registry.add<enemy_spawner>("enemy_spawner");
  registry.add<Wave_manager>("Wave_manager");
  registry.add<tutorial>("tutorial");
  registry.add<tut_manager>("tut_manager");
}

}  // namespace game
