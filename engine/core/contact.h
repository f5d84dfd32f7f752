#pragma once
// What trigger and collision hooks receive about the other party.
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

struct Contact {
  ObjectRef other;       // the object that carries the other collider
  ObjectRef other_body;  // the object that carries the other rigid body (may equal other, or be empty)
  vec3 point{0};         // a contact point (collisions only)
  vec3 normal{0};        // contact normal pointing towards this object (collisions only)
  vec3 relative_velocity{0};
};

}  // namespace engine
