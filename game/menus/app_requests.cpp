/*
 * Records a quit or a non-empty link request before passing it on, so the record stands even with
 * no handler or platform.
 */
#include "game/menus/app_requests.h"

#include "engine/core/world.h"
#include "engine/platform/platform_system.h"

namespace game {

void app_requests::quit(engine::World& world) {
  world.log().info("application quit requested");
  quit_requested = true;
  if (on_quit) on_quit();
}

void app_requests::open_url(engine::World& world, const std::string& url) {
  if (url.empty()) {
    world.log().warning("no link set to open");
    return;
  }
  opened_urls.push_back(url);
  if (engine::Platform* p = engine::find_platform(world)) p->open_url(url);
}

void app_requests::reset_statics() {
  // The handler goes too, so it must be installed again after a reset.
  on_quit = {};
  quit_requested = false;
  opened_urls.clear();
}

}  // namespace game
