#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_damage.h"
#include "game/enemies/enemy_damage_manager.h"
#include "game/enemies/enemy_properties.h"
#include "game/enemies/health_bar_controller.h"
#include "game/register_game_types.h"

namespace game {

void register_enemies_types(engine::Registry& registry) {
  registry.add<enemy_damage>("enemy_damage");
  registry.add<enemy_controller>("enemy_controller");
  registry.add<health_bar_controller>("health_bar_controller");
  registry.add<enemy_damage_manager>("enemy_damage_manager");
  registry.add<enemy_properties>("enemy_properties");
}

}  // namespace game
