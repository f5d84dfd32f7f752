/*
 * Draws numbers and points from one shared generator, so each draw shifts what later calls get.
 */
#include "engine/core/random.h"

namespace engine {

int Random::range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(rng_);
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  return min + (max - min) * float(std::uniform_real_distribution<double>(0.0, 1.0)(rng_));
}

vec3 Random::inside_unit_sphere() {
  for (;;) {
    vec3 p(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
    // Corners of the cube are redrawn, not scaled in, which keeps the density even; about 52% of
    // tries pass.
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

vec2 Random::inside_unit_circle() {
  for (;;) {
    vec2 p(range(-1.f, 1.f), range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

}  // namespace engine
