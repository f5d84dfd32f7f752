/*
 * Switches its own object off when ads may not be shown, checking once at start and again at each
 * later enable. It never switches the object back on.
 */
#include "game/ads/can_enable.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform_system.h"
#include "game/common/menu_ui.h"
#include "game/common/shared_statics.h"

namespace game {

void can_enable::start() {
  started_ = true;
  apply(true);
}

void can_enable::on_enable() {
  // Before the first frame start() does the work (and logs); later enables only hide.
  if (started_) apply(false);
}

void can_enable::apply(bool first) {
  const engine::Platform* platform = engine::find_platform(world());
  // With no platform found, Android is assumed, so the release check still applies.
  const bool android = !platform || platform->running() == engine::RunningPlatform::android;
  if (android && !read_date_statics::dev_release && !can_show_without_date) game_object().set_active(false);
  // Checked separately, so can_show_without_date gives no exemption from the country rule.
  if (!menu_ui::country_allows_ads(world())) {
    game_object().set_active(false);
    if (first) log("getting turned off in country check " + game_object().name());
  }
}

void can_enable::describe(engine::TypeInfo<can_enable>& t) {
  t.field("can_show_without_date", &can_enable::can_show_without_date)
      .field("can_show", &can_enable::can_show);
}

}  // namespace game
