#pragma once
// Small environments shared by the nav tests.
#include <cmath>

#include "engine/nav/nav_mesh.h"

namespace nav_test {

// A 40 m square ground centred on the origin with a 16 m long, 2 m high wall across its middle
// (x in [-8, 8], z in [-0.25, 0.25]), and a separate 6 m island beyond a 10 m gap at x 30..36.
inline constexpr float kWallHalfLength = 8.0f;
inline constexpr float kWallHalfThickness = 0.25f;
inline constexpr float kGroundHalf = 20.0f;

inline engine::NavGeometry wall_scene() {
  engine::NavGeometry g;
  g.add_quad(-kGroundHalf, -kGroundHalf, kGroundHalf, kGroundHalf, 0.0f);
  g.add_box({0.0f, 1.0f, 0.0f}, {kWallHalfLength, 1.0f, kWallHalfThickness});
  g.add_quad(30.0f, -3.0f, 36.0f, 3.0f, 0.0f);
  return g;
}

inline bool inside_wall(const glm::vec3& p) {
  return std::abs(p.x) < kWallHalfLength && std::abs(p.z) < kWallHalfThickness;
}

}  // namespace nav_test
