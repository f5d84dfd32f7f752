#pragma once
// Breaks something into box pieces: dynamic boxes spawned around a point and blown apart.
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine {

struct DebrisDesc {
  glm::vec3 center{0.0f};
  int count = 8;
  glm::vec3 piece_half_extents{0.2f};
  float spread = 1.0f;   // pieces start on a sphere of this radius
  float mass = 1.0f;     // per piece
  float impulse = 5.0f;  // outward push per piece at the centre, fading to zero at 3 × spread
  float upwards = 0.5f;
  int layer = 0;
  uint64_t user = 0;
};

// The caller owns the pieces and removes them when the effect ends.
std::vector<BodyId> spawn_debris(PhysicsWorld& world, const DebrisDesc& desc);

}  // namespace engine
