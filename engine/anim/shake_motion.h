#pragma once
// Camera-shake maths: smooth seeded noise scaled by an envelope curve over the shake's life. The
// position offset never exceeds `magnitude` in length and the rotation offset never exceeds
// `rotation_magnitude` degrees on any axis (the envelope is clamped to [-1, 1]).
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/anim/curve.h"

namespace engine {

struct ShakeSettings {
  float duration = 0.4f;                                         // seconds
  float magnitude = 0.15f;                                       // world units
  float rotation_magnitude = 0;                                  // degrees
  float frequency = 20;                                          // noise lattice points per second
  AnimationCurve envelope = AnimationCurve::linear(0, 1, 1, 0);  // over normalised life 0..1
  std::uint32_t seed = 1;
};

class ShakeMotion {
 public:
  explicit ShakeMotion(ShakeSettings settings = {});

  // (Re)starts from the beginning; each start draws a fresh stretch of the seeded noise, so repeated
  // shakes differ but a given seed always replays the same sequence.
  void start();
  void stop() { active_ = false; }
  bool active() const { return active_; }
  float elapsed() const { return elapsed_; }

  // Advances by dt and returns the position offset to add to the camera; zero once the shake ended.
  glm::vec3 offset(float dt);
  // Euler degrees for the same moment as the last offset() call.
  glm::vec3 rotation_offset() const { return rotation_; }

  const ShakeSettings& settings() const { return settings_; }

 private:
  float noise(std::uint32_t channel, float x) const;

  ShakeSettings settings_;
  std::uint32_t phase_ = 0;  // noise stretch of the current shake
  std::uint32_t starts_ = 0;
  float elapsed_ = 0;
  bool active_ = false;
  glm::vec3 rotation_{0};
};

}  // namespace engine
