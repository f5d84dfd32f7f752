/*
 * Provides rotation, interpolation and smoothing helpers over glm, taking and returning degrees
 * and using radians only inside. The order of axes in euler and to_euler must match, or converting
 * back and forth changes the rotation. The angle helpers rest on repeat and delta_angle, which
 * pick the short way round.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.f;
float wrap360(float a) {
  // fmod keeps the sign, so -30 stays -30 and becomes 330 below.
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  // A tiny negative value plus 360 can round to exactly 360, which must read as 0.
  if (a >= 360.f) a -= 360.f;
  return a;
}
}  // namespace

quat euler(vec3 d) {
  const quat qx = glm::angleAxis(d.x * kDeg, vec3(1, 0, 0));
  const quat qy = glm::angleAxis(d.y * kDeg, vec3(0, 1, 0));
  const quat qz = glm::angleAxis(d.z * kDeg, vec3(0, 0, 1));
  // The rightmost factor applies first: roll about z, then pitch about x, then yaw about y.
  return qy * qx * qz;
}

vec3 to_euler(const quat& q) {
  // Inverse of qy * qx * qz: the rotation matrix's third column gives yaw and pitch, its second row roll.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]
  const float sx = std::clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  // The limit is a pitch of about 89.2 degrees; past it both atan2 arguments shrink towards zero
  // and yaw and roll cannot be told apart.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold roll into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrap360(x / kDeg), wrap360(y / kDeg), wrap360(z / kDeg)};
}

quat look_rotation(vec3 forward, vec3 up) {
  if (glm::length(forward) < 1e-6f) return quat_identity;
  const vec3 f = glm::normalize(forward);
  vec3 r = glm::cross(up, f);
  // When up is parallel to forward the cross product vanishes, so another axis stands in, chosen
  // not to be parallel too.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.999f ? vec3_up : vec3_forward, f);
  r = glm::normalize(r);
  const vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: local +X, +Y, +Z in world space
  return glm::normalize(glm::quat_cast(m));
}

quat angle_axis(float degrees, vec3 axis) {
  // The axis must not be zero, as it is normalized.
  return glm::angleAxis(degrees * kDeg, glm::normalize(axis));
}

float angle(const quat& a, const quat& b) {
  // q and -q are the same rotation, hence the abs; the min keeps rounding from pushing acos out of
  // range.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  // Differences under about 0.16 degrees return exactly 0, which rotate_towards relies on to
  // finish.
  return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) / kDeg;
}

float angle(vec3 a, vec3 b) {
  const float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (den < 1e-15f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / den, -1.f, 1.f)) / kDeg;
}

quat slerp(const quat& a, const quat& b, float t) {
  return glm::slerp(a, b, clamp01(t));
}

quat rotate_towards(const quat& from, const quat& to, float max_degrees) {
  const float a = angle(from, to);
  if (a == 0) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3.
  return glm::slerp(from, to, std::min(1.f, max_degrees / a));
}

vec3 move_towards(vec3 current, vec3 target, float max_delta) {
  const vec3 d = target - current;
  const float len = glm::length(d);
  // Returns the target itself rather than overshooting, and avoids dividing by a zero length.
  if (len <= max_delta || len == 0) return target;
  return current + d / len * max_delta;
}

float move_towards(float current, float target, float max_delta) {
  if (std::abs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

float clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}
float lerp(float a, float b, float t) {
  return a + (b - a) * clamp01(t);
}
vec3 lerp(vec3 a, vec3 b, float t) {
  return a + (b - a) * clamp01(t);
}
float inverse_lerp(float a, float b, float v) {
  return a == b ? 0.f : clamp01((v - a) / (b - a));
}
float repeat(float t, float length) {
  // floor makes negatives wrap upwards: -30 with length 360 gives 330. The clamp absorbs rounding;
  // length must be positive.
  return std::clamp(t - std::floor(t / length) * length, 0.f, length);
}
float ping_pong(float t, float length) {
  t = repeat(t, length * 2.f);
  // With length 3, t = 4 stays 4 after the repeat over 6 and folds back to 2.
  return length - std::abs(t - length);
}
float delta_angle(float current, float target) {
  float d = repeat(target - current, 360.f);
  // From 10 to 350 the raw 340 becomes -20; results lie above -180 and up to 180.
  if (d > 180.f) d -= 360.f;
  return d;
}
float lerp_angle(float a, float b, float t) {
  // Not wrapped: halfway from 350 to 10 is 360.
  return a + delta_angle(a, b) * clamp01(t);
}
float move_towards_angle(float current, float target, float max_delta) {
  const float d = delta_angle(current, target);
  if (-max_delta < d && d < max_delta) return target;
  return move_towards(current, current + d, max_delta);
}

// Moves like a critically damped spring; the caller keeps velocity between calls.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed,
                  float dt) {
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2.f / smooth_time;
  const float x = omega * dt;
  // Approximates exp(-x) cheaply.
  const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float max_change = max_speed * smooth_time;
  // Limits the distance the spring sees: max_speed 10 and smooth_time 0.5 allow 5 units.
  change = std::clamp(change, -max_change, max_change);
  const float t = current - change;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = t + (change + temp) * e;
  // True when the step reached or passed the target from either side, so the result snaps to it.
  if ((target - current > 0.f) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}

}  // namespace engine
