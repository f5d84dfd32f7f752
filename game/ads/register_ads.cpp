#include "game/ads/links.h"
#include "game/ads/more_games.h"
#include "game/ads/open_adv_games.h"
#include "game/ads/remote_more_games_global.h"
#include "game/ads/share.h"
#include "game/register_game_types.h"

namespace game {

void register_ads_types(engine::Registry& registry) {
  registry.add<links>("links");
  registry.add<remote_more_games_global>("remote_more_games_global");
  registry.add<remote_more_games>("remote_more_games");
  registry.add<more_games>("more_games");
  registry.add<open_adv_games>("open_adv_games");
  registry.add<Share>("Share");
}

}  // namespace game
