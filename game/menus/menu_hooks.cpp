/*
 * Copies the app's development option into the boot scene's static switch and routes quit requests
 * to the app.
 */
#include "game/menus/menu_hooks.h"

#include "engine/app/app.h"
#include "game/menus/app_requests.h"
#include "game/menus/preloadingscene.h"

namespace game {

void apply_menu_options(engine::App& app) {
  preloadingscene::development_build = app.options().development;
  // The hook holds a reference, so the app must outlive it.
  app_requests::on_quit = [&app] { app.request_quit(); };
}

}  // namespace game
