/*
 * Enters the components of the ads folder in the engine's registry, each under a text name equal
 * to its class name. The names are literals, so renaming a class does not change the name it is
 * registered under; the two have to be edited together to stay equal, including case, as in
 * Banner_Manager and custom_banner.
 */
#include "game/ads/ad_networks.h"
#include "game/ads/ad_overlay.h"
#include "game/ads/ads_calling.h"
#include "game/ads/banner_manager.h"
#include "game/ads/can_enable.h"
#include "game/ads/chartboost_implementation.h"
#include "game/ads/custom_ad_static.h"
#include "game/ads/custom_banner.h"
#include "game/ads/double_coins.h"
#include "game/ads/fb_ads_calling.h"
#include "game/ads/fb_banner.h"
#include "game/ads/geo_data.h"
#include "game/ads/links.h"
#include "game/ads/more_games.h"
#include "game/ads/nimbo_ads_calling.h"
#include "game/ads/nimbo_banner.h"
#include "game/ads/open_adv_games.h"
#include "game/ads/read_date.h"
#include "game/ads/remote_more_games_global.h"
#include "game/ads/share.h"
#include "game/register_game_types.h"

namespace game {

void register_ads_types(engine::Registry& registry) {
  registry.add<links>("links");
  // The two fetchers are separate types with separate account limits, 21 here and 15 for
  // remote_more_games, and each describes its own fields.
  registry.add<remote_more_games_global>("remote_more_games_global");
  registry.add<remote_more_games>("remote_more_games");
  registry.add<more_games>("more_games");
  registry.add<open_adv_games>("open_adv_games");
  registry.add<Share>("Share");
  registry.add<Banner_Manager>("Banner_Manager");
  registry.add<custom_banner>("custom_banner");
  registry.add<custom_banner_timer>("custom_banner_timer");
  registry.add<custom_ad_static>("custom_ad_static");
  registry.add<custom_ad_panel>("custom_ad_panel");
  // The shared base release_date_checker gets no entry of its own; its date fields reach the
  // registry through describe_fields, which both derived types call from their describe.
  registry.add<read_date>("read_date");
  registry.add<read_date_starter>("read_date_starter");
  registry.add<GeoData>("GeoData");
  registry.add<can_enable>("can_enable");
  registry.add<ad_networks>("ad_networks");
  registry.add<ad_overlay>("ad_overlay");
  registry.add<FB_Ads_Calling>("FB_Ads_Calling");
  registry.add<Fb_Reward_video>("Fb_Reward_video");
  registry.add<Fb_Banner>("Fb_Banner");
  registry.add<NimboAdsExample>("NimboAdsExample");
  registry.add<nimbo_ads_calling>("nimbo_ads_calling");
  registry.add<NimboBanner>("NimboBanner");
  registry.add<chartboost_implementation>("chartboost_implementation");
  registry.add<ads_calling>("ads_calling");
  registry.add<double_coins>("double_coins");
  registry.add<revive_ads>("revive_ads");
}

}  // namespace game
