/*
 * Turns elapsed time into a bounded, repeatable camera wobble. start() picks a noise stretch from
 * the seed and a start counter; offset() then advances the clock, samples six noise channels and
 * scales them by the envelope. offset() also fills the rotation, so rotation_offset() is read
 * after it.
 */
#include "engine/anim/shake_motion.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::uint32_t hash(std::uint32_t x) {
  // A small integer mixer (lowbias32); stateless, so the noise is a pure function of its inputs.
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Lattice value in [-1, 1].
float lattice(std::uint32_t seed, std::uint32_t channel, std::uint32_t i) {
  const std::uint32_t h = hash(seed ^ hash(channel * 0x9e3779b9U ^ hash(i)));
  return float(h) / float(0xffffffffU) * 2.f - 1.f;
}

}  // namespace

ShakeMotion::ShakeMotion(ShakeSettings settings) : settings_(std::move(settings)) {}

void ShakeMotion::start() {
  phase_ = hash(settings_.seed + 0x632be5abU * ++starts_);
  elapsed_ = 0;
  // A duration of 0 never becomes active, which also keeps offset() from dividing by zero.
  active_ = settings_.duration > 0;
  rotation_ = glm::vec3(0);
}

float ShakeMotion::noise(std::uint32_t channel, float x) const {
  const float f = std::floor(x);
  const float u = x - f;
  const float s = u * u * (3 - 2 * u);
  // The phase shifts the lattice index by a multiple of 4096 points; unsigned wrap-around keeps
  // the sum defined.
  const std::uint32_t i = std::uint32_t(std::int64_t(f)) + (phase_ & 0xffffU) * 4096U;
  const std::uint32_t seed = settings_.seed ^ phase_;
  const float a = lattice(seed, channel, i), b = lattice(seed, channel, i + 1);
  return a + (b - a) * s;
}

glm::vec3 ShakeMotion::offset(float dt) {
  rotation_ = glm::vec3(0);
  if (!active_) return glm::vec3(0);
  elapsed_ += dt;
  if (elapsed_ >= settings_.duration) {
    active_ = false;
    return glm::vec3(0);
  }
  const float life = elapsed_ / settings_.duration;
  const float env = std::clamp(settings_.envelope.evaluate(life), -1.f, 1.f);
  const float x = elapsed_ * settings_.frequency;
  glm::vec3 n(noise(0, x), noise(1, x), noise(2, x));
  const float len = glm::length(n);
  // Three independent channels can reach a length of about 1.73, as with (1, 1, 1), so longer
  // vectors are scaled back to 1.
  if (len > 1) n /= len;
  rotation_ = glm::vec3(noise(3, x), noise(4, x), noise(5, x)) * (env * settings_.rotation_magnitude);
  return n * (env * settings_.magnitude);
}

}  // namespace engine
