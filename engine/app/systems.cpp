/*
 * Builds the world's systems in a fixed order, owning them here while the world holds bare
 * pointers. The world must therefore outlive this object, whose destructor unregisters them.
 */
#include "engine/app/systems.h"

#include "engine/anim/anim_system.h"
#include "engine/audio/audio_system.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/platform_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/widgets/ui_system.h"

namespace engine {

template <class S, class... A>
S& EngineSystems::add(A&&... args) {
  auto system = std::make_unique<S>(std::forward<A>(args)...);
  S& ref = *system;
  world_.add_system(system.get());
  // Moving the unique_ptr, or later growth of the vector, leaves the system at the address the
  // world already has.
  systems_.push_back(std::move(system));
  return ref;
}

namespace {
PlatformOptions platform_options(const SystemOptions& options) {
  PlatformOptions p;
  p.running = parse_running_platform(options.platform).value_or(RunningPlatform::android);
  p.headless = options.headless;
  return p;
}
}  // namespace

// One line per subsystem, in frame order.
EngineSystems::EngineSystems(World& world, const SystemOptions& options) : world_(world) {
  add<PlatformSystem>(world.log(), platform_options(options), options.screen_width, options.screen_height);
  add<PhysicsSystem>(world);
  add<NavSystem>();
  add<AnimSystem>();
  add<UiSystem>(world, glm::ivec2(options.screen_width, options.screen_height));
  add<AudioSystem>(world, options.headless, options.audio_out);
  // Without a window get<RenderSystem>() gives nullptr, so callers must check it.
  if (!options.headless) add<RenderSystem>(world, WindowDesc{.size = {options.screen_width, options.screen_height}});
}

EngineSystems::~EngineSystems() {
  // Last added goes first. The vector frees the systems after this body, so each pointer is still
  // valid when removed.
  for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) world_.remove_system(it->get());
}

}  // namespace engine
