/*
 * Runs two interstitials and one rewarded video on network A. Callbacks given at load time set the
 * ready flags, and the show methods test those flags before asking the SDK. Closing an
 * interstitial loads the next one; an interstitial that can't be shown starts a load and sends
 * rotate_ads, while the rewarded video only starts a load. The callbacks capture a bare this, so
 * each component discards its placements when it is destroyed.
 */
#include "game/ads/fb_ads_calling.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform_system.h"
#include "game/ads/ad_networks.h"
#include "game/common/names.h"

namespace game {

namespace {
// The network keeps one ad per placement; the three ads of network A are told apart by kind.
std::string placement(const char* kind, const std::string& id) {
  // Load, show and discard must all build the same string, for example "fill:fb-sim-fill". The
  // prefix keeps the ads apart even if two ids are equal.
  return std::string(kind) + ":" + id;
}
}  // namespace

bool FB_Ads_Calling::active() const {
  const engine::Platform* p = engine::find_platform(world());
  // Without a platform the interstitials count as active; with one, they run on Android only.
  return !p || p->running() == engine::RunningPlatform::android;
}

void FB_Ads_Calling::awake() {
  engine::AdSdk& a = networks_of(*this).a();
  // The SDK object is shared with the other network A components, so whichever wakes first
  // initialises it and the rest skip this.
  if (!a.initialised()) a.initialise(network_a_app_id, false);
}

void FB_Ads_Calling::start() {
  if (!active()) return;
  LoadInterstitial();
  LoadFillInterstitial();
}

void FB_Ads_Calling::on_scene_loaded(const std::string& /*scene*/) {
  // Asks for both placements again whatever the ready flags say; the platform test in start still
  // applies.
  start();
}

void FB_Ads_Calling::LoadInterstitial() {
  engine::AdCallbacks cb;
  cb.loaded = [this] {
    isLoaded = true;
    didClose = false;
  };
  cb.failed = [this](const std::string&) { isLoaded = false; };
  cb.closed = [this] {
    isLoaded = false;
    didClose = true;
    LoadInterstitial();
  };
  networks_of(*this).a().load(engine::AdFormat::interstitial, placement("interstitial", fb_ins_id),
                              std::move(cb));
}

void FB_Ads_Calling::LoadFillInterstitial() {
  engine::AdCallbacks cb;
  cb.loaded = [this] { fill_ad_loaded = true; };
  cb.closed = [this] {
    fill_ad_loaded = false;
    LoadFillInterstitial();
  };
  networks_of(*this).a().load(engine::AdFormat::interstitial, placement("fill", fb_fill_id), std::move(cb));
}

void FB_Ads_Calling::ShowInterstitial_Fb() {
  if (!active()) return;
  // The flag is tested first, so the SDK is asked only after a load was reported. A refused show
  // falls through to the same path as an unready ad.
  if (isLoaded && networks_of(*this).a().show(placement("interstitial", fb_ins_id))) {
    isLoaded = false;
    return;
  }
  // This load serves a later turn; the current turn goes straight back to the rotation rather than
  // waiting for it.
  LoadInterstitial();
  send_message(names::msg::rotate_ads);
}

void FB_Ads_Calling::ShowFill_Fb() {
  if (!active()) return;
  if (fill_ad_loaded && networks_of(*this).a().show(placement("fill", fb_fill_id))) {
    fill_ad_loaded = false;
    return;
  }
  LoadFillInterstitial();
  send_message(names::msg::rotate_ads);
}

void FB_Ads_Calling::on_destroy() {
  // ad_networks sits on the same object and may already be destroyed during teardown, so it is
  // looked up and checked before use.
  if (auto* n = game_object().get_component<ad_networks>(); n && !n->is_destroyed()) {
    n->a().discard(placement("interstitial", fb_ins_id));
    n->a().discard(placement("fill", fb_fill_id));
  }
}

void FB_Ads_Calling::describe(engine::TypeInfo<FB_Ads_Calling>& t) {
  t.field("fb_ins_id", &FB_Ads_Calling::fb_ins_id)
      .field("fb_fill_id", &FB_Ads_Calling::fb_fill_id)
      .field("isLoaded", &FB_Ads_Calling::isLoaded)
      .field("fill_ad_loaded", &FB_Ads_Calling::fill_ad_loaded)
      .field("didClose", &FB_Ads_Calling::didClose);
  t.operation("ShowInterstitial_Fb", &FB_Ads_Calling::ShowInterstitial_Fb)
      .operation("ShowFill_Fb", &FB_Ads_Calling::ShowFill_Fb);
}

void Fb_Reward_video::awake() {
  engine::AdSdk& a = networks_of(*this).a();
  if (!a.initialised()) a.initialise(network_a_app_id, false);
}

void Fb_Reward_video::start() {
  if (!fb_reward_id.empty()) LoadRewardedVideo();
}

void Fb_Reward_video::LoadRewardedVideo() {
  if (fb_reward_id.empty()) return;
  engine::AdCallbacks cb;
  cb.loaded = [this] {
    isLoaded = true;
    didClose = false;
  };
  cb.failed = [this](const std::string&) { isLoaded = false; };
  // Paid only for a video watched to its end: a closed-early video earns nothing.
  cb.reward = [this] { send_message(names::msg::ad_the_reward); };
  cb.closed = [this] { didClose = true; };
  networks_of(*this).a().load(engine::AdFormat::rewarded, placement("rewarded", fb_reward_id), std::move(cb));
}

void Fb_Reward_video::ShowRewardedVideo() {
  if (fb_reward_id.empty()) return;
  if (isLoaded && networks_of(*this).a().show(placement("rewarded", fb_reward_id))) {
    // Makes is_reward_vid_avail answer false from here until a later load reports success.
    isLoaded = false;
    return;
  }
  LoadRewardedVideo();
}

void Fb_Reward_video::on_destroy() {
  if (auto* n = game_object().get_component<ad_networks>(); n && !n->is_destroyed())
    n->a().discard(placement("rewarded", fb_reward_id));
}

void Fb_Reward_video::describe(engine::TypeInfo<Fb_Reward_video>& t) {
  t.field("fb_reward_id", &Fb_Reward_video::fb_reward_id)
      .field("isLoaded", &Fb_Reward_video::isLoaded)
      .field("didClose", &Fb_Reward_video::didClose);
  t.operation("ShowRewardedVideo", &Fb_Reward_video::ShowRewardedVideo);
}

}  // namespace game
