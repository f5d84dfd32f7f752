#pragma once
// The world's door to the device: game code reaches the Platform through the world,
//   if (Platform* p = find_platform(world())) p->open_url(link);
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"

namespace engine {

class PlatformSystem : public WorldSystem {
 public:
  PlatformSystem(const Log& log, PlatformOptions options, int screen_width, int screen_height);
  Platform& platform() { return platform_; }
  // With a window up, follows its size in pixels so game code sees resizes within a frame.
  void input(World& world) override;

 private:
  Platform platform_;
};

// nullptr when the world runs without engine systems.
Platform* find_platform(const World& world);

// Shows the platform's toast (the desktop's stand-in for the share sheet): `panel` is active exactly
// while a toast is up and `label` receives its text through "set_text". Sits above the panel, which
// it switches off.
class ToastView : public Component {
 public:
  ObjectRef panel;
  ObjectRef label;

  static void describe(TypeInfo<ToastView>& t);
  void late_update();

 private:
  std::string shown_;
};

void register_platform_types(Registry& registry);

}  // namespace engine
