#pragma once
// The fixed step the physics tests advance the world by, as the engine's fixed update does.
#include "engine/core/time.h"

namespace engine::physics_test {
inline constexpr float dt = kFixedDeltaTime;
}  // namespace engine::physics_test
