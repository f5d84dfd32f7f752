/*
 * Initialises network B and keeps an interstitial and a rewarded placement loaded by polling.
 * Nothing loads until the SDK is initialised, so ensure_loading runs on every update and before
 * each show or availability check. The pending flags stop a second request while one is out. An
 * interstitial that isn't ready is answered with a message, whose name depends on which show
 * method was called.
 */
#include "game/ads/nimbo_ads_calling.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform_system.h"
#include "game/ads/ad_networks.h"
#include "game/common/names.h"
#include "game/menus/game_manager1.h"

namespace game {

const std::string& NimboAdsExample::game_id() const {
  const engine::Platform* p = engine::find_platform(world());
  // Anything but iOS, including a world without a platform, uses the Android id.
  return p && p->running() == engine::RunningPlatform::ios ? iosGameId : androidGameId;
}

void NimboAdsExample::start() {
  engine::AdSdk& b = networks_of(*this).b();
  // NimboBanner can initialise the same SDK, so the first to get here fixes the id and test mode.
  // An empty id skips the step.
  if (!game_id().empty() && !b.initialised()) b.initialise(game_id(), enableTestMode);
}

void NimboAdsExample::describe(engine::TypeInfo<NimboAdsExample>& t) {
  t.field("androidGameId", &NimboAdsExample::androidGameId)
      .field("iosGameId", &NimboAdsExample::iosGameId)
      .field("enableTestMode", &NimboAdsExample::enableTestMode);
}

void nimbo_ads_calling::start() {
  ensure_loading();
}

void nimbo_ads_calling::update() {
  ensure_loading();
}

// Like the vendor's SDK, the network fetches its placements once initialised and refetches each one
// after it was shown.
void nimbo_ads_calling::ensure_loading() {
  engine::AdSdk& b = networks_of(*this).b();
  if (!b.initialised()) return;
  // While an ad is showing nothing is requested here; its closed callback does that. A failed load
  // clears the pending flag, so the next update asks again.
  if (!interstitial_pending_ && !b.is_ready(default_placement) && !b.showing()) load_interstitial();
  if (!video_pending_ && !b.is_ready(zoneId) && !b.showing()) load_video();
}

void nimbo_ads_calling::load_interstitial() {
  // Set before the load call, so a callback that answers during that call isn't overwritten.
  interstitial_pending_ = true;
  engine::AdCallbacks cb;
  cb.loaded = [this] { interstitial_pending_ = false; };
  cb.failed = [this](const std::string&) { interstitial_pending_ = false; };
  cb.closed = [this] { load_interstitial(); };
  networks_of(*this).b().load(engine::AdFormat::interstitial, default_placement, std::move(cb));
}

void nimbo_ads_calling::load_video() {
  video_pending_ = true;
  engine::AdCallbacks cb;
  cb.loaded = [this] { video_pending_ = false; };
  cb.failed = [this](const std::string&) { video_pending_ = false; };
  // A finished video reports a revive while one is pending, whichever button asked; a skipped one
  // reports nothing.
  cb.reward = [this] {
    // The flag is read when the reward arrives, not at load time, since the video is usually
    // loaded well before revive_btn_pressed sets it.
    send_message(GameManager1::revive_ads ? names::msg::revive_the_reward : names::msg::ad_the_reward);
  };
  cb.closed = [this] { load_video(); };
  networks_of(*this).b().load(engine::AdFormat::rewarded, zoneId, std::move(cb));
}

void nimbo_ads_calling::show_nimbo_ad() {
  ensure_loading();
  engine::AdSdk& b = networks_of(*this).b();
  if (!b.is_ready(default_placement)) {
    send_message(names::msg::rotate_ads);
    return;
  }
  // Ready but with another ad on screen: the call does nothing and sends no rotate_ads, so the
  // turn isn't passed on.
  if (!b.showing()) b.show(default_placement);
}

void nimbo_ads_calling::show_nimbo_ad_dev() {
  ensure_loading();
  engine::AdSdk& b = networks_of(*this).b();
  if (!b.is_ready(default_placement)) {
    // The one difference from show_nimbo_ad: this path asks for a named replacement instead of the
    // rotation.
    send_message(names::msg::show_CB_ins_starter);
    return;
  }
  if (!b.showing()) b.show(default_placement);
}

void nimbo_ads_calling::show_ad() {
  ensure_loading();
  // No fallback follows a refused show, so callers should ask is_ad_available first.
  networks_of(*this).b().show(zoneId);
}

bool nimbo_ads_calling::is_ad_available() {
  ensure_loading();
  return networks_of(*this).b().is_ready(zoneId);
}

void nimbo_ads_calling::on_destroy() {
  if (auto* n = game_object().get_component<ad_networks>(); n && !n->is_destroyed()) {
    n->b().discard(default_placement);
    n->b().discard(zoneId);
  }
}

void nimbo_ads_calling::describe(engine::TypeInfo<nimbo_ads_calling>& t) {
  t.field("zoneId", &nimbo_ads_calling::zoneId).field("rewardQty", &nimbo_ads_calling::rewardQty);
  t.operation("show_nimbo_ad", &nimbo_ads_calling::show_nimbo_ad)
      .operation("show_nimbo_ad_dev", &nimbo_ads_calling::show_nimbo_ad_dev)
      .operation("show_ad", &nimbo_ads_calling::show_ad);
}

}  // namespace game
