/*
 * Simulates loading, showing and closing ads, with time moving only through advance(). Each
 * placement has at most one slot in slots_, which load() fills, advance() turns ready or failed,
 * and show() or show_banner() puts on screen. The full-screen ad and the banner live outside the
 * map, in shown_ and banner_, tied to their slots by placement name. A full-screen ad ends in
 * close(), which uses up its slot, or in discard(), which drops it silently.
 */
#include "engine/ads/simulated_ad_network.h"

#include <algorithm>
#include <vector>

namespace engine {

const char* to_string(AdFormat format) {
  switch (format) {
    case AdFormat::interstitial:
      return "interstitial";
    case AdFormat::rewarded:
      return "rewarded video";
    case AdFormat::banner:
      return "banner";
  }
  // Reached only by a value outside the enumerators.
  return "ad";
}

// Passes the fill through set_fill() so that the starting value is clamped like later ones.
SimulatedAdNetwork::SimulatedAdNetwork(SimulatedNetworkSettings settings, std::function<float()> random01)
    : settings_(std::move(settings)), random01_(std::move(random01)) {
  set_fill(settings_.fill);
}

void SimulatedAdNetwork::set_fill(float fill) {
  settings_.fill = std::clamp(fill, 0.f, 1.f);
}

void SimulatedAdNetwork::initialise(std::string_view app_id, bool test_mode) {
  initialised_ = true;
  app_id_ = app_id;
  test_mode_ = test_mode;
}

// Replaces whatever the slot held, so an earlier request's callbacks are dropped without being
// called. The fill draw uses a strict comparison: at a fill of 0.3 a draw of 0.29 finds an ad and
// 0.3 does not. Fills of 0 and 1 skip the draw and take no number from the random source.
void SimulatedAdNetwork::load(AdFormat format, std::string_view placement, AdCallbacks callbacks) {
  if (shown_ && shown_placement_ == placement) return;  // the ad on screen finishes first
  hide_banner(placement);                               // a new banner replaces the one on screen
  Slot slot;
  slot.format = format;
  slot.callbacks = std::move(callbacks);
  // A negative load time counts as 0. Even then the slot stays loading until the next advance(),
  // so callbacks do not run from inside load().
  slot.wait = std::max(0.f, settings_.load_seconds);
  // The draw is made when the request is sent, so the outcome does not depend on frame timing.
  slot.fills = settings_.fill >= 1 || (settings_.fill > 0 && random01_() < settings_.fill);
  slots_.insert_or_assign(std::string(placement), std::move(slot));
}

bool SimulatedAdNetwork::is_ready(std::string_view placement) const {
  const auto it = slots_.find(placement);
  return it != slots_.end() && it->second.state == State::ready;
}

bool SimulatedAdNetwork::is_loading(std::string_view placement) const {
  const auto it = slots_.find(placement);
  return it != slots_.end() && it->second.state == State::loading;
}

// Marks the slot as showing, which makes is_ready() false and keeps one loaded ad from being shown
// twice.
bool SimulatedAdNetwork::show(std::string_view placement) {
  const auto it = slots_.find(placement);
  if (shown_ || it == slots_.end() || it->second.state != State::ready) return false;
  Slot& slot = it->second;
  if (slot.format == AdFormat::banner) return false;
  slot.state = State::showing;
  ShownAd ad;
  ad.format = slot.format;
  ad.label = "Test ad: " + settings_.name + " " + to_string(slot.format);
  ad.length = slot.format == AdFormat::rewarded ? settings_.video_seconds : 0;
  shown_ = ad;
  shown_placement_ = placement;
  // Called after shown_ is set, so the callback already sees showing() return true.
  if (slot.callbacks.shown) slot.callbacks.shown();
  return true;
}

// The slot stays ready while its banner is up, so the same load can be shown again to move it.
// There is one banner at a time, and showing another placement replaces it.
bool SimulatedAdNetwork::show_banner(std::string_view placement, BannerPosition position) {
  const auto it = slots_.find(placement);
  if (it == slots_.end() || it->second.state != State::ready || it->second.format != AdFormat::banner)
    return false;
  // Moving a banner does not count as a new showing. Showing A, then B, then A again calls A's
  // shown callback twice.
  const bool first = !banner_ || banner_placement_ != placement;
  banner_ = ShownBanner{.label = "Test ad: " + settings_.name + " banner", .position = position};
  banner_placement_ = placement;
  if (first && it->second.callbacks.shown) it->second.callbacks.shown();
  return true;
}

// Leaves the slot ready, so show_banner() can bring the banner back without a new load.
void SimulatedAdNetwork::hide_banner(std::string_view placement) {
  if (banner_ && banner_placement_ == placement) banner_.reset();
}

// Takes the ad off screen without calling closed or reward.
void SimulatedAdNetwork::discard(std::string_view placement) {
  if (shown_ && shown_placement_ == placement) shown_.reset();
  hide_banner(placement);
  if (const auto it = slots_.find(placement); it != slots_.end()) slots_.erase(it);
}

void SimulatedAdNetwork::advance(float seconds) {
  // Callbacks may load again (touching the map), so they run after the walk.
  std::vector<std::function<void()>> calls;
  for (auto& [name, slot] : slots_) {
    if (slot.state != State::loading) continue;
    // With a wait of 1 second, steps of 0.4 and 0.7 leave 0.6 and then about -0.1, so the ad is
    // settled in the second step.
    slot.wait -= seconds;
    if (slot.wait > 0) continue;
    if (slot.fills) {
      slot.state = State::ready;
      if (slot.callbacks.loaded) calls.push_back(slot.callbacks.loaded);
    } else {
      slot.state = State::failed;
      if (slot.callbacks.failed) {
        // Copied into the call because an earlier callback may replace or erase this slot before
        // it runs.
        auto failed = slot.callbacks.failed;
        calls.push_back([failed] { failed("no fill"); });
      }
    }
  }
  if (shown_) {
    ShownAd& ad = *shown_;
    ad.elapsed += seconds;
    if (ad.elapsed >= settings_.close_after_seconds) ad.can_close = true;
    // The finished flag makes the reward fall due once. With the default settings the skip appears
    // at 3 seconds and the reward comes at 15; a video shorter than the close delay can be closed
    // as soon as it ends.
    if (ad.format == AdFormat::rewarded && !ad.finished && ad.elapsed >= ad.length) {
      ad.finished = true;
      ad.can_close = true;
      if (const auto it = slots_.find(shown_placement_); it != slots_.end() && it->second.callbacks.reward)
        calls.push_back(it->second.callbacks.reward);
    }
  }
  for (auto& call : calls) call();
}

// Clears shown_ and erases the slot before calling closed. The callback can then load the same
// placement again without the new slot being erased, or show another ad that is ready.
bool SimulatedAdNetwork::close() {
  if (!shown_ || !shown_->can_close) return false;
  shown_.reset();
  const auto it = slots_.find(shown_placement_);
  if (it == slots_.end()) return true;
  // The ad is used up; the callbacks may load the next one into the same placement.
  AdCallbacks callbacks = std::move(it->second.callbacks);
  slots_.erase(it);
  if (callbacks.closed) callbacks.closed();
  return true;
}

}  // namespace engine
