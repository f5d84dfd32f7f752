/*
 * Passes banner requests to the network wrappers on the same object, or to the in-house banners
 * found by tag. Wrappers are looked up again at awake, start and each enable, and one that wasn't
 * found is skipped. Showing has to pass the release and country checks first, while hiding always
 * reaches the in-house banners.
 */
#include "game/ads/banner_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/common/component_calls.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/common/shared_statics.h"

namespace game {

void tell_in_house_banners(engine::World& world, std::string_view message) {
  send_to_tag(world, names::tag::custom_banner, message);
  send_to_tag(world, names::tag::custom_banner_timer, message);
}

void Banner_Manager::fetch_scripts() {
  nimbo_banner_script = game_object().get_component(names::type::NimboBanner);
  fb_banner_script = game_object().get_component(names::type::Fb_Banner);
}

void Banner_Manager::show_banner(const std::string& key) {
  if (!read_date_statics::dev_release) return;
  if (!menu_ui::country_allows_ads(world())) return;
  if (key == "nimbo") {
    if (nimbo_banner_script)
      call_component(game_object(), names::type::NimboBanner, names::msg::show_banner_nimbo);
  } else if (key == "fb") {
    if (fb_banner_script) call_component(game_object(), names::type::Fb_Banner, names::msg::show_fb_banner);
  } else if (key != "applovin") {
    // Only "applovin" is left out, so that key shows nothing, while any other unmatched key, even
    // an empty one, falls to the in-house banners.
    tell_in_house_banners(world(), names::msg::on_btn_banner);
  }
}

// Takes no key, so it hides both networks' banners whichever was shown.
void Banner_Manager::hide_banner() {
  if (menu_ui::country_allows_ads(world())) {
    if (nimbo_banner_script)
      call_component(game_object(), names::type::NimboBanner, names::msg::hide_banner_nimbo);
    if (fb_banner_script) call_component(game_object(), names::type::Fb_Banner, names::msg::hide_fb_banner);
  }
  tell_in_house_banners(world(), names::msg::close_btn_banner);
}

void Banner_Manager::describe(engine::TypeInfo<Banner_Manager>& t) {
  t.operation("show_banner", &Banner_Manager::show_banner)
      .operation("hide_banner", &Banner_Manager::hide_banner);
}

}  // namespace game
