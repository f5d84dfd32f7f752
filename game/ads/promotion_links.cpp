/*
 * Picks the store address that fits the running platform and opens links. open_store_page takes
 * the address from store_page and passes a non-empty one to open_link, which hands it to the
 * platform, or only validates it when the world has none.
 */
#include "game/ads/promotion_links.h"

#include "engine/core/world.h"
#include "engine/platform/platform_system.h"
#include "engine/platform/url_check.h"

namespace game::promotion {

bool open_link(engine::World& world, std::string_view url) {
  if (url.empty()) {
    world.log().warning("no link set to open");
    return false;
  }
  if (engine::Platform* p = engine::find_platform(world)) return p->open_url(url);
  return engine::validate_url(url, world.log());
}

std::string store_page(const engine::World& world, std::string_view id) {
  const engine::Platform* p = engine::find_platform(world);
  // A world without a platform counts as Android, so id "a.b" gives the Android prefix followed by
  // a.b.
  const auto running = p ? p->running() : engine::RunningPlatform::android;
  switch (running) {
    case engine::RunningPlatform::android:
    case engine::RunningPlatform::desktop:
      return std::string(android_details_prefix) + std::string(id);
    case engine::RunningPlatform::ios:
      return std::string(ios_app_prefix) + std::string(id);
  }
  return {};
}

void open_store_page(engine::World& world, std::string_view id) {
  if (const std::string page = store_page(world, id); !page.empty()) open_link(world, page);
}

}  // namespace game::promotion
