#include "engine/app/systems.h"

namespace engine {

template <class S, class... A>
S& EngineSystems::add(A&&... args) {
  auto system = std::make_unique<S>(std::forward<A>(args)...);
  S& ref = *system;
  world_.add_system(system.get());
  systems_.push_back(std::move(system));
  return ref;
}

// One line per subsystem, in frame order.
EngineSystems::EngineSystems(World& world, const SystemOptions& options) : world_(world) {
  (void)options;
}

EngineSystems::~EngineSystems() {
  for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) world_.remove_system(it->get());
}

}  // namespace engine
