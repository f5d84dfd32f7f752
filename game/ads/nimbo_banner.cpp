/*
 * Fills the bottom banner slot from network B or hands it to the in-house banners. Readiness is
 * asked of the SDK each time rather than kept in a flag, and a successful load displays nothing:
 * the banner appears at the next show call. The country test guards loading and show_banner_nimbo,
 * but hiding works everywhere.
 */
#include "game/ads/nimbo_banner.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/ads/ad_networks.h"
#include "game/ads/banner_manager.h"
#include "game/ads/nimbo_ads_calling.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"

namespace game {

void NimboBanner::initialise() {
  engine::AdSdk& b = networks_of(*this).b();
  if (!b.initialised() && !gameId.empty()) b.initialise(gameId, testMode);
}

void NimboBanner::start() {
  // Must come before initialise: gameId starts empty, which would skip initialisation, and
  // testMode starts true.
  if (const auto* init = game_object().get_component<NimboAdsExample>()) {
    testMode = init->enableTestMode;
    gameId = init->game_id();
  }
  initialise();
  invoke(names::msg::LoadBanner, first_load_delay);
}

void NimboBanner::on_scene_loaded(const std::string& /*scene*/) {
  LoadBanner();
}

void NimboBanner::LoadBanner() {
  if (!menu_ui::country_allows_ads(world())) return;
  engine::AdSdk& b = networks_of(*this).b();
  if (b.is_loading(placementId)) return;  // one request at a time; the pending one will answer
  engine::AdCallbacks cb;
  // Only failure needs an answer, as it gives the slot to the in-house banners; success is found
  // later through is_ready.
  cb.failed = [this](const std::string&) { tell_in_house_banners(world(), names::msg::on_btn_banner); };
  b.load(engine::AdFormat::banner, placementId, std::move(cb));
}

void NimboBanner::show_banner_nimbo() {
  if (!menu_ui::country_allows_ads(world())) return;
  initialise();
  engine::AdSdk& b = networks_of(*this).b();
  // The load seldom finishes before the next line, so this call normally ends with the in-house
  // banners and a later one shows the loaded banner.
  if (!b.is_ready(placementId)) LoadBanner();
  ShowBannerWhenReady();
}

void NimboBanner::ShowBannerWhenReady() {
  // Makes a single attempt and doesn't wait, despite its name.
  if (networks_of(*this).b().show_banner(placementId, engine::BannerPosition::bottom)) {
    tell_in_house_banners(world(), names::msg::close_btn_banner);
    return;
  }
  tell_in_house_banners(world(), names::msg::on_btn_banner);
}

void NimboBanner::hide_banner_nimbo() {
  networks_of(*this).b().hide_banner(placementId);
}

void NimboBanner::on_destroy() {
  if (auto* n = game_object().get_component<ad_networks>(); n && !n->is_destroyed())
    n->b().discard(placementId);
}

void NimboBanner::describe(engine::TypeInfo<NimboBanner>& t) {
  t.field("gameId", &NimboBanner::gameId)
      .field("placementId", &NimboBanner::placementId)
      .field("testMode", &NimboBanner::testMode);
  t.operation("LoadBanner", &NimboBanner::LoadBanner)
      .operation("show_banner_nimbo", &NimboBanner::show_banner_nimbo)
      .operation("ShowBannerWhenReady", &NimboBanner::ShowBannerWhenReady)
      .operation("hide_banner_nimbo", &NimboBanner::hide_banner_nimbo);
}

}  // namespace game
