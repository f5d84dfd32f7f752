#include "game/hud/count_up_text.h"
#include "game/hud/in_game_gui.h"
#include "game/register_game_types.h"

namespace game {

void register_hud_types(engine::Registry& registry) {
  registry.add<InGameGUI>("InGameGUI");
  registry.add<count_up_text>("count_up_text");
}

}  // namespace game
