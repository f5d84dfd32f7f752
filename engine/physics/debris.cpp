/*
 * Places `count` equal boxes on a sphere around a point, gives each its own dynamic body and
 * collider, and pushes it away from the centre before the next is made. The ids return in spawn
 * order.
 */
#include "engine/physics/debris.h"

#include <cmath>

namespace engine {

std::vector<BodyId> spawn_debris(PhysicsWorld& world, const DebrisDesc& desc) {
  std::vector<BodyId> pieces;
  if (desc.count <= 0) return pieces;
  pieces.reserve(desc.count);
  // Golden-angle spiral: an even, repeatable spread without a random source.
  const float golden = 2.39996323f;
  for (int i = 0; i < desc.count; ++i) {
    // With a count of 4 the heights are 0.75, 0.25, -0.25 and -0.75, so no piece sits on a pole.
    const float y = desc.count == 1 ? 0.0f : 1.0f - 2.0f * (i + 0.5f) / desc.count;
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const glm::vec3 dir(r * std::cos(golden * i), y, r * std::sin(golden * i));
    BodyDesc body;
    body.type = BodyType::dynamic;
    body.position = desc.center + dir * desc.spread;
    body.mass = desc.mass;
    body.user = desc.user;
    const BodyId id = world.add_body(body);
    ColliderDesc collider;
    collider.shape = ColliderShape::box(desc.piece_half_extents);
    collider.layer = desc.layer;
    collider.user = desc.user;
    world.add_collider(id, collider);
    // The floor keeps the radius at 0.03 even when `spread` is zero.
    world.add_explosion_force(id, desc.impulse, desc.center, 3.0f * std::max(desc.spread, 0.01f),
                              desc.upwards, ForceMode::impulse);
    pieces.push_back(id);
  }
  return pieces;
}

}  // namespace engine
