#include "game/player/bullet_manager.h"
#include "game/player/bullet_movers.h"
#include "game/player/golden_effect_controller.h"
#include "game/register_game_types.h"

namespace game {

void register_player_types(engine::Registry& registry) {
  registry.add<player_bullet_mover>("player_bullet_mover");
  registry.add<simple_bullet_mover>("simple_bullet_mover");
  registry.add<bullet_manager>("bullet_manager");
  registry.add<golden_effect_controller>("golden_effect_controller");
}

}  // namespace game
