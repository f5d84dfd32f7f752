#include "game/menus/app_requests.h"

#include "engine/core/world.h"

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
  if (on_open_url) on_open_url(url);
}

void app_requests::reset_statics() {
  on_quit = {};
  on_open_url = {};
  quit_requested = false;
  opened_urls.clear();
}

}  // namespace game
