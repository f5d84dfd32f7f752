#include "game/hud/in_game_gui.h"
#include "game/register_game_types.h"

namespace game {

void register_hud_types(engine::Registry& registry) {
  registry.add<InGameGUI>("InGameGUI");
}

}  // namespace game
