#include "game/devtools/autoplay_bot.h"
#include "game/register_game_types.h"

namespace game {

void register_devtools_types(engine::Registry& registry) {
  registry.add<autoplay_bot>("autoplay_bot");
}

}  // namespace game
