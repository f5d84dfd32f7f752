/*
 * Copies the state of the ad networks into the overlay's widgets once a frame. It keeps no state
 * of its own: the full-screen part and the banner are each shown or hidden by whether a network
 * reports one, and their contents are refreshed only while shown.
 */
#include "game/ads/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/widgets/canvas.h"
#include "game/ads/ad_networks.h"
#include "game/common/ui_access.h"

namespace game {

namespace {

// Rounds up, so 2.1 seconds left reads "3 s" and "0 s" appears only when the time has run out;
// negative time also reads "0 s".
std::string whole_seconds(float s) {
  return std::to_string(static_cast<int>(std::ceil(std::max(0.f, s)))) + " s";
}

}  // namespace

void ad_overlay::late_update() {
  auto* n = game_object().get_component_in_parent<ad_networks>();
  engine::SimulatedAdNetwork* full = n ? n->showing() : nullptr;
  set_shown(screen, full != nullptr);
  if (full) {
    const engine::ShownAd& ad = *full->shown();
    const bool video = ad.format == engine::AdFormat::rewarded;
    set_text(title, "Test ad");
    set_text(network_name, full->settings().name + " - " + engine::to_string(ad.format));
    // Stays empty for an interstitial that can be closed, which clears the old countdown.
    std::string left;
    if (video)
      left = ad.finished ? "Reward earned" : "Reward in " + whole_seconds(ad.length - ad.elapsed);
    else if (!ad.can_close)
      left = "Close in " + whole_seconds(full->settings().close_after_seconds - ad.elapsed);
    set_text(countdown, left);
    const float span = video ? ad.length : full->settings().close_after_seconds;
    // With a 5-second wait, 2 seconds elapsed fill 0.4. A zero span counts as full, which avoids a
    // division by zero.
    set_fill(progress, span > 0 ? std::min(1.f, ad.elapsed / span) : 1.f);
    set_shown(close_button, ad.can_close);
  }
  engine::SimulatedAdNetwork* strip = n ? n->banner_showing() : nullptr;
  set_shown(banner, strip != nullptr);
  // Returns only after the strip has been hidden above.
  if (!strip) return;
  set_text(banner_text, strip->banner()->label);
  if (auto* rect = banner.get() ? banner.get()->get_component<engine::RectTransform>() : nullptr) {
    // The networks' own placements: centred on the bottom or top edge, or 100 units above the bottom.
    const engine::BannerPosition at = strip->banner()->position;
    const float y = at == engine::BannerPosition::top ? 1.f : 0.f;
    // Anchors and pivot move to the same edge, so the strip extends inwards from it.
    rect->anchor_min.y = rect->anchor_max.y = rect->pivot.y = y;
    rect->anchored_position.y = at == engine::BannerPosition::custom ? 100.f : 0.f;
  }
}

void ad_overlay::describe(engine::TypeInfo<ad_overlay>& t) {
  t.field("screen", &ad_overlay::screen)
      .field("title", &ad_overlay::title)
      .field("network_name", &ad_overlay::network_name)
      .field("countdown", &ad_overlay::countdown)
      .field("progress", &ad_overlay::progress)
      .field("close_button", &ad_overlay::close_button)
      .field("banner", &ad_overlay::banner)
      .field("banner_text", &ad_overlay::banner_text);
}

}  // namespace game
