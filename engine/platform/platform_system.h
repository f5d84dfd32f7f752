#pragma once
// The world's door to the device: game code reaches the Platform through the world,
//   if (Platform* p = find_platform(world())) p->open_url(link);
#include "engine/core/world.h"
#include "engine/platform/platform.h"

namespace engine {

class PlatformSystem : public WorldSystem {
 public:
  PlatformSystem(const Log& log, PlatformOptions options, int screen_width, int screen_height);
  Platform& platform() { return platform_; }

 private:
  Platform platform_;
};

// nullptr when the world runs without engine systems.
Platform* find_platform(const World& world);

void register_platform_types(Registry& registry);

}  // namespace engine
