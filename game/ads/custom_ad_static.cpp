/*
 * Runs two similar endless routines: each picks a random entry, shows it and waits before picking
 * again. They start when the component is enabled and stop when it is disabled, and an empty list
 * ends them with a log line. The link methods pass a package or address on to the promotion
 * helpers.
 */
#include "game/ads/custom_ad_static.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/widgets/graphics.h"
#include "game/ads/promotion_links.h"
#include "game/common/menu_ui.h"

namespace game {

// --- custom_ad_static

engine::Routine custom_ad_static::change_game() {
  for (;;) {
    if (game_images.empty()) {
      log("custom_ad_static: no games to show");
      co_return;
    }
    // Used directly as an index, so 4 images need a result from 0 to 3. The same game can come up
    // twice running.
    const size_t r = size_t(world().random().range(0, int(game_images.size())));
    if (engine::GameObject* o = icon.get())
      if (auto* img = o->get_component<engine::Image>()) img->sprite = game_images[r];
    // The lists are matched by index. With a shorter name list, the previous text stays.
    if (r < game_names.size()) menu_ui::set_text(game_name, game_names[r]);
    // Clearing it when no link matches keeps open_link from opening the previous game's page.
    pkg_id = r < games_links.size() ? games_links[r] : std::string();
    co_await engine::wait_seconds(change_seconds);
  }
}

void custom_ad_static::open_link() {
  if (pkg_id.empty()) return;
  promotion::open_store_page(world(), pkg_id);
}

void custom_ad_static::open_sponsored_link() {
  promotion::open_link(world(), sponsored_link);
}

void custom_ad_static::describe(engine::TypeInfo<custom_ad_static>& t) {
  using C = custom_ad_static;
  t.field("icon", &C::icon)
      .field("game_name", &C::game_name)
      .field("game_images", &C::game_images)
      .field("game_names", &C::game_names)
      .field("games_links", &C::games_links)
      .field("pkg_id", &C::pkg_id)
      .field("sponsored_link", &C::sponsored_link)
      .operation("open_link", &C::open_link)
      .operation("open_sponsored_link", &C::open_sponsored_link);
}

// --- custom_ad_panel

engine::Routine custom_ad_panel::change_panel() {
  for (;;) {
    if (panels.empty()) {
      log("custom_ad_panel: no panels to show");
      co_return;
    }
    const int r = world().random().range(0, int(panels.size()));
    // Hiding all of them first leaves at most one panel of the list visible.
    off_all_panels();
    menu_ui::show(panels[size_t(r)], true);
    co_await engine::wait_seconds(change_seconds);
  }
}

void custom_ad_panel::off_all_panels() {
  menu_ui::show_all(panels, false);
}

void custom_ad_panel::open_link(const std::string& id) {
  promotion::open_store_page(world(), id);
}

void custom_ad_panel::describe(engine::TypeInfo<custom_ad_panel>& t) {
  t.field("panels", &custom_ad_panel::panels)
      .operation("off_all_panels", &custom_ad_panel::off_all_panels)
      .operation("open_link", &custom_ad_panel::open_link);
}

}  // namespace game
