/*
 * Chooses the store links from the edition and the running platform, once in awake and again in
 * start. The results are static, so the last component to choose sets them for all, and
 * reset_statics puts back the starting values.
 */
#include "game/ads/links.h"

#include "engine/core/world.h"
#include "engine/platform/platform_system.h"
#include "game/ads/promotion_links.h"

namespace game {

void links::awake() {
  choose(true);
}

void links::start() {
  choose(false);
}

void links::choose(bool on_creation) {
  if (plate_form == plate_form_t::android) {
    rate_us_link = android_app_link;
    more_games_link = android_more_games;
    // Written in awake only, so a value set between awake and start survives the second pass on
    // Android.
    if (on_creation) more_games_link1 = android_more_games;
  } else {
    rate_us_link = amazon_app_link;
    more_games_link = amazon_more_games;
  }
  const engine::Platform* p = engine::find_platform(world());
  // Comes after the edition choice so that iOS overrides it whatever plate_form says.
  if (p && p->running() == engine::RunningPlatform::ios) {
    const std::string prefix(promotion::ios_app_prefix);
    rate_us_link = prefix + ios_rate_app;
    more_games_link = more_games_link1 = prefix + ios_more_app;
  }
}

void links::reset_statics() {
  rate_us_link.clear();
  more_games_link.clear();
  more_games_link1 = developer_page;
  privacy_link = privacy_page;
}

void links::describe(engine::TypeInfo<links>& t) {
  t.field("plate_form", &links::plate_form)
      .field("android_app_link", &links::android_app_link)
      .field("android_more_games", &links::android_more_games)
      .field("ios_rate_app", &links::ios_rate_app)
      .field("ios_more_app", &links::ios_more_app)
      .field("amazon_app_link", &links::amazon_app_link)
      .field("amazon_more_games", &links::amazon_more_games);
}

}  // namespace game
