#pragma once
// The world's seeded random source; the same seed replays the same run.
#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : rng_(seed) {}
  void seed(uint64_t s) { rng_.seed(s); }
  // Integers in [min, max) (max excluded); min when the range is empty.
  int range(int min, int max);
  // Floats in [min, max] (both included).
  float range(float min, float max);
  float value() { return range(0.f, 1.f); }
  vec3 inside_unit_sphere();
  vec2 inside_unit_circle();

 private:
  std::mt19937_64 rng_;
};

}  // namespace engine
