#include "engine/platform/platform_system.h"

namespace engine {

PlatformSystem::PlatformSystem(const Log& log, PlatformOptions options, int screen_width, int screen_height)
    : platform_(log, std::move(options)) {
  platform_.set_screen_size(screen_width, screen_height);
}

Platform* find_platform(const World& world) {
  auto* system = world.find_system<PlatformSystem>();
  return system ? &system->platform() : nullptr;
}

void register_platform_types(Registry& /*registry*/) {}

}  // namespace engine
