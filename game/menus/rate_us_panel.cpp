/*
 * Handles the popup's buttons: opening the rating link and recording the press, closing the popup,
 * or asking the app to quit.
 */
#include "game/menus/rate_us_panel.h"

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/names.h"
#include "game/menus/app_requests.h"

namespace game {

void rate_us_panel::rate_us_pressed() {
  app_requests::open_url(world(), rate_link);
  is_rate_us = false;
  // Records the press itself; whether a rating was really given is not known here.
  world().prefs().set_int(names::key::rate_us_pressed, 1);
  game_object().set_active(false);
}

void rate_us_panel::close_ingame_pressed() {
  // Cleared by hand before deactivating, since the class has no disable handler that would do it.
  is_rate_us = false;
  game_object().set_active(false);
}

void rate_us_panel::close_main_menu_pressed() {
  app_requests::quit(world());
}

void rate_us_panel::describe(engine::TypeInfo<rate_us_panel>& t) {
  t.field("rate_link", &rate_us_panel::rate_link)
      .operation("rate_us_pressed", &rate_us_panel::rate_us_pressed)
      .operation("rate_us_ingame_pressed", &rate_us_panel::rate_us_ingame_pressed)
      .operation("close_ingame_pressed", &rate_us_panel::close_ingame_pressed)
      .operation("close_main_menu_pressed", &rate_us_panel::close_main_menu_pressed);
}

}  // namespace game
