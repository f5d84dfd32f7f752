/*
 * Keeps two interstitials and a rewarded video requested from one ad SDK and shows them on demand.
 * start initialises the SDK before the first requests, and each scene load repeats them. The show
 * methods try a cached ad and then request a load, so the next call has a chance of finding one
 * ready. When no interstitial could be shown, show_CB_ins and show_CB_home send rotate_ads, while
 * the starter and dev variants try the other location instead.
 */
#include "game/ads/chartboost_implementation.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/ads/ad_networks.h"
#include "game/common/names.h"

namespace game {

namespace {
// The network caches one interstitial per location and one rewarded video; as placements of the
// simulator they are told apart by kind.
std::string interstitial_at(const char* location) {
  return std::string("interstitial:") + location;
}
const std::string reward_placement = std::string("rewarded:") + chartboost_implementation::default_location;
constexpr const char* cb_app_id = "cb-sim-app";
}  // namespace

void chartboost_implementation::start() {
  engine::AdSdk& c = networks_of(*this).c();
  // The SDK belongs to the networks component, not to this one, so it may already be initialised.
  if (!c.initialised()) c.initialise(cb_app_id, false);
  request_CB_ins();
  request_CB_reward_video();
  request_CB_home();
}

void chartboost_implementation::on_scene_loaded(const std::string& /*scene*/) {
  request_CB_ins();
  request_CB_reward_video();
  request_CB_home();
}

void chartboost_implementation::cache_interstitial(const char* location) {
  engine::AdSdk& c = networks_of(*this).c();
  // Makes repeated requests harmless: start, scene loads and the show methods can all ask without
  // starting a second load for the same placement.
  if (c.is_ready(interstitial_at(location)) || c.is_loading(interstitial_at(location))) return;
  c.load(engine::AdFormat::interstitial, interstitial_at(location), {});
}

bool chartboost_implementation::cached_interstitial(const char* location) {
  return networks_of(*this).c().is_ready(interstitial_at(location));
}

bool chartboost_implementation::show_interstitial(const char* location) {
  return networks_of(*this).c().show(interstitial_at(location));
}

void chartboost_implementation::request_CB_ins() {
  cache_interstitial(default_location);
}

void chartboost_implementation::request_CB_home() {
  cache_interstitial(startup_location);
}

// The callback captures this component, which is why on_destroy has to discard the placement.
void chartboost_implementation::request_CB_reward_video() {
  engine::AdSdk& c = networks_of(*this).c();
  if (c.is_ready(reward_placement) || c.is_loading(reward_placement)) return;
  engine::AdCallbacks cb;
  // The network's completed-video event.
  cb.reward = [this] { send_message(names::msg::ad_the_reward); };
  c.load(engine::AdFormat::rewarded, reward_placement, std::move(cb));
}

void chartboost_implementation::show_CB_ins() {
  // Showing is tried only when an ad is cached, and a refused show counts as a miss too, so both
  // cases go on to the rotation.
  if (cached_interstitial(default_location) && show_interstitial(default_location)) {
    request_CB_ins();
    return;
  }
  request_CB_ins();
  send_message(names::msg::rotate_ads);
}

void chartboost_implementation::show_CB_home() {
  if (cached_interstitial(startup_location) && show_interstitial(startup_location)) {
    request_CB_home();
    return;
  }
  request_CB_home();
  send_message(names::msg::rotate_ads);
}

// Falls back from the default to the start-up location and ignores whether that one showed, so a
// miss at both ends quietly without rotate_ads.
void chartboost_implementation::show_CB_ins_starter() {
  if (cached_interstitial(default_location) && show_interstitial(default_location)) {
    request_CB_ins();
    return;
  }
  request_CB_ins();
  if (cached_interstitial(startup_location)) show_interstitial(startup_location);
  request_CB_home();
}

void chartboost_implementation::show_CB_ins_dev() {
  if (cached_interstitial(default_location) && show_interstitial(default_location)) {
    request_CB_ins();
    return;
  }
  request_CB_ins();
  show_CB_home_dev();
}

void chartboost_implementation::show_CB_home_dev() {
  if (cached_interstitial(startup_location) && show_interstitial(startup_location)) {
    request_CB_ins();
    return;
  }
  request_CB_home();
}

// Asking also starts a load when nothing is ready. The second check then reports the state after
// the request, so a video that takes time to load is seen only by a later call.
bool chartboost_implementation::is_reward_avail() {
  if (!networks_of(*this).c().is_ready(reward_placement)) request_CB_reward_video();
  return networks_of(*this).c().is_ready(reward_placement);
}

// The result of show is dropped and no reward is given here; ad_the_reward is sent only by the
// callback set in request_CB_reward_video.
void chartboost_implementation::show_CB_reward_video() {
  networks_of(*this).c().show(reward_placement);
  request_CB_reward_video();
}

void chartboost_implementation::on_destroy() {
  // The networks component sits on the same object and may go first during teardown, so it is
  // looked up and checked before use.
  if (auto* n = game_object().get_component<ad_networks>(); n && !n->is_destroyed())
    n->c().discard(reward_placement);
}

void chartboost_implementation::describe(engine::TypeInfo<chartboost_implementation>& t) {
  t.field("counter", &chartboost_implementation::counter);
  t.operation("show_CB_ins", &chartboost_implementation::show_CB_ins)
      .operation("show_CB_home", &chartboost_implementation::show_CB_home)
      .operation("show_CB_ins_starter", &chartboost_implementation::show_CB_ins_starter)
      .operation("show_CB_ins_dev", &chartboost_implementation::show_CB_ins_dev)
      .operation("show_CB_home_dev", &chartboost_implementation::show_CB_home_dev)
      .operation("request_CB_ins", &chartboost_implementation::request_CB_ins)
      .operation("request_CB_home", &chartboost_implementation::request_CB_home)
      .operation("request_CB_reward_video", &chartboost_implementation::request_CB_reward_video);
}

}  // namespace game
