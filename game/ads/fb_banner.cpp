/*
 * Loads, shows and moves one network A banner, keeping apart whether it is loaded and whether it
 * is on screen. Load callbacks set banner_loaded, while on_screen_ takes the result of
 * show_banner; LoadBanner clears both. Every display goes through SetAdViewPosition, and update
 * uses on_screen_ to decide whether a turned screen matters. show_fb_banner also tells the
 * in-house banners which side has the slot.
 */
#include "game/ads/fb_banner.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform_system.h"
#include "game/ads/ad_networks.h"
#include "game/ads/banner_manager.h"
#include "game/common/names.h"

namespace game {

namespace {

engine::BannerPosition on_screen_position(Fb_Banner::AdPosition p) {
  switch (p) {
    case Fb_Banner::AdPosition::top:
      return engine::BannerPosition::top;
    case Fb_Banner::AdPosition::custom:
      return engine::BannerPosition::custom;
    case Fb_Banner::AdPosition::bottom:
      break;
  }
  // Reached by bottom, and by a value outside the enum.
  return engine::BannerPosition::bottom;
}

engine::ScreenOrientation orientation_of(const engine::World& world) {
  const engine::Platform* p = engine::find_platform(world);
  // With no platform the answer is constant, so update never sees a turn.
  return p ? p->orientation() : engine::ScreenOrientation::landscape_left;
}

}  // namespace

void Fb_Banner::awake() {
  engine::AdSdk& a = networks_of(*this).a();
  if (!a.initialised()) a.initialise(network_a_app_id, false);
}

void Fb_Banner::LoadBanner() {
  // Cleared before the request, so a show that comes while loading takes the in-house fallback.
  banner_loaded = false;
  on_screen_ = false;
  currentAdViewPosition = AdPosition::bottom;
  engine::AdCallbacks cb;
  cb.loaded = [this] { banner_loaded = true; };
  cb.failed = [this](const std::string&) { banner_loaded = false; };
  // Loading replaces (and so takes off the screen) the banner shown before.
  networks_of(*this).a().load(engine::AdFormat::banner, placement(), std::move(cb));
}

void Fb_Banner::show_fb_banner() {
  if (banner_loaded) {
    // Recorded before showing; otherwise update could take an older orientation for a turn and
    // show the banner a second time.
    currentScreenOrientation = orientation_of(world());
    SetAdViewPosition(AdPosition::bottom);
    tell_in_house_banners(world(), names::msg::close_btn_banner);
    return;
  }
  LoadBanner();
  tell_in_house_banners(world(), names::msg::on_btn_banner);
}

void Fb_Banner::ChangePosition() {
  // Steps custom, top, bottom and round again: from the default bottom, three calls give custom,
  // top, bottom.
  switch (currentAdViewPosition) {
    case AdPosition::custom:
      SetAdViewPosition(AdPosition::top);
      break;
    case AdPosition::top:
      SetAdViewPosition(AdPosition::bottom);
      break;
    case AdPosition::bottom:
      SetAdViewPosition(AdPosition::custom);
      break;
  }
}

void Fb_Banner::SetAdViewPosition(AdPosition p) {
  currentAdViewPosition = p;
  on_screen_ = networks_of(*this).a().show_banner(placement(), on_screen_position(p));
}

void Fb_Banner::update() {
  if (!on_screen_) return;
  const engine::ScreenOrientation now = orientation_of(world());
  if (now == currentScreenOrientation) return;
  SetAdViewPosition(currentAdViewPosition);
  // Stored even if the show failed, so one turn causes one attempt; a failure also clears
  // on_screen_, which stops update at its first test.
  currentScreenOrientation = now;
}

void Fb_Banner::on_destroy() {
  if (auto* n = game_object().get_component<ad_networks>(); n && !n->is_destroyed())
    n->a().discard(placement());
}

void Fb_Banner::describe(engine::TypeInfo<Fb_Banner>& t) {
  t.field("fb_banner_id", &Fb_Banner::fb_banner_id)
      .field("currentAdViewPosition", &Fb_Banner::currentAdViewPosition)
      .field("banner_loaded", &Fb_Banner::banner_loaded);
  t.operation("show_fb_banner", &Fb_Banner::show_fb_banner)
      .operation("hide_fb_banner", &Fb_Banner::hide_fb_banner)
      .operation("ChangePosition", &Fb_Banner::ChangePosition)
      .operation("LoadBanner", &Fb_Banner::LoadBanner);
}

}  // namespace game
