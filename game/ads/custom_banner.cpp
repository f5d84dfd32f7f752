/*
 * Shows in-house banners in answer to messages sent by tag. One component picks a random banner
 * per request, the other starts a routine that steps through its list until it is closed or
 * disabled. Both check the release flag before showing and hide their whole list before showing
 * the next banner.
 */
#include "game/ads/custom_banner.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/ads/promotion_links.h"
#include "game/common/links_statics.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/common/shared_statics.h"

namespace game {

// --- custom_banner

void custom_banner::on_enable() {
  // Banner requests are addressed by tag, so without this tag the messages from
  // tell_in_house_banners would not arrive.
  game_object().set_tag(names::tag::custom_banner);
  show_random();
  if (engine::GameObject* ads = world().find_with_tag(names::tag::ads_obj)) ads_Object = ads->ref();
  menu_ui::show_all(banners, false);
}

void custom_banner::show_random() {
  menu_ui::show_all(banners, false);
  // Comes after the hiding, so a request before release still clears a banner that was visible.
  if (!read_date_statics::dev_release) return;
  if (banners.empty()) {
    log("custom_banner: no banners to show");
    return;
  }
  menu_ui::show(banners[size_t(world().random().range(0, int(banners.size())))], true);
}

void custom_banner::close_btn_banner() {
  menu_ui::show_all(banners, false);
}

void custom_banner::more_game_pressed_1() {
  promotion::open_link(world(), links_statics::more_games_link1);
}

void custom_banner::open_link(const std::string& id) {
  promotion::open_store_page(world(), id);
}

void custom_banner::describe(engine::TypeInfo<custom_banner>& t) {
  using C = custom_banner;
  t.field("banners", &C::banners)
      .field("ads_Object", &C::ads_Object)
      .operation("on_btn_banner", &C::on_btn_banner)
      .operation("screen_change", &C::screen_change)
      .operation("close_btn_banner", &C::close_btn_banner)
      .operation("more_game_pressed_1", &C::more_game_pressed_1)
      .operation("open_link", &C::open_link);
}

// --- custom_banner_timer

void custom_banner_timer::on_enable() {
  game_object().set_tag(names::tag::custom_banner_timer);
}

void custom_banner_timer::on_btn_banner() {
  if (!read_date_statics::dev_release) return;
  // Each request adds one more cycle beside those already running.
  start_routine(cycle());
}

// Waits before showing, so the first banner appears 3 seconds after the request. The position
// lives in the component, so a new cycle carries on where the last one stopped, and cycles running
// side by side advance it together.
engine::Routine custom_banner_timer::cycle() {
  for (;;) {
    co_await engine::wait_real_seconds(cycle_seconds);
    if (banners.empty()) {
      log("custom_banner_timer: no banners to show");
      co_return;
    }
    // With 3 banners the counter runs 0, 1, 2, and the 3 left after the last one wraps to 0.
    // Negative values are caught too, since the field is registered in describe and could be set
    // from outside.
    if (counter >= int(banners.size()) || counter < 0) counter = 0;
    disable_all();
    menu_ui::show(banners[size_t(counter)], true);
    ++counter;
  }
}

void custom_banner_timer::close_btn_banner() {
  // Hiding alone would not last, as a running cycle would show its next banner; this ends all
  // cycles that earlier requests started.
  stop_all_routines();
  disable_all();
}

void custom_banner_timer::disable_all() {
  menu_ui::show_all(banners, false);
}

void custom_banner_timer::more_game_pressed_1() {
  promotion::open_link(world(), links_statics::more_games_link1);
}

void custom_banner_timer::open_link(const std::string& id) {
  promotion::open_store_page(world(), id);
}

void custom_banner_timer::describe(engine::TypeInfo<custom_banner_timer>& t) {
  using C = custom_banner_timer;
  t.field("banners", &C::banners)
      .field("counter", &C::counter)
      .operation("on_btn_banner", &C::on_btn_banner)
      .operation("close_btn_banner", &C::close_btn_banner)
      .operation("disable_all", &C::disable_all)
      .operation("disable_it", &C::disable_it)
      .operation("more_game_pressed_1", &C::more_game_pressed_1)
      .operation("open_link", &C::open_link);
}

}  // namespace game
