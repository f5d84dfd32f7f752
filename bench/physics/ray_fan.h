#pragma once
// The rays both physics benchmarks cast: from a raised eye point in a fan over the scene, as aiming
// does; repeatable.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/vec3.hpp>

namespace physics_bench {

struct RayFan {
  std::vector<glm::vec3> origins, directions;

  RayFan() {
    for (int i = 0; i < 1000; ++i) {
      const float yaw = 6.2831853f * i / 1000.0f;
      const float pitch = -0.05f - 0.25f * ((i * 37) % 100) / 100.0f;
      origins.push_back({std::sin(i * 0.7f) * 20.0f, 3.0f, std::cos(i * 0.3f) * 20.0f});
      directions.push_back(
          {std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)});
    }
  }

  // Microseconds per ray over every iteration of the fan.
  benchmark::Counter per_ray(const benchmark::State& state) const {
    return benchmark::Counter(static_cast<double>(state.iterations() * origins.size()),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                              benchmark::Counter::OneK::kIs1000);
  }
};

}  // namespace physics_bench
