/*
 * Registers the two automatic-play components under the string names by which the registry knows
 * them, bot first.
 */
#include "game/devtools/autoplay_bot.h"
#include "game/devtools/autoplay_shopper.h"
#include "game/register_game_types.h"

namespace game {

void register_devtools_types(engine::Registry& registry) {
  registry.add<autoplay_bot>("autoplay_bot");
  registry.add<autoplay_shopper>("autoplay_shopper");
}

}  // namespace game
