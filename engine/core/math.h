#pragma once
// World conventions: left-handed, +Y up, +Z forward, +X right; angles in degrees; Euler angles apply
// Z, then X, then Y. These helpers behave as game programmers expect from the mainstream engines.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

inline constexpr vec3 vec3_forward{0, 0, 1};
inline constexpr vec3 vec3_up{0, 1, 0};
inline constexpr vec3 vec3_right{1, 0, 0};
inline const quat quat_identity{1, 0, 0, 0};

// Rotation from Euler degrees (x = pitch, y = yaw, z = roll), applied Z, X, then Y.
quat euler(vec3 degrees);
inline quat euler(float x, float y, float z) {
  return euler(vec3(x, y, z));
}
// Euler degrees of a rotation, each in [0, 360).
vec3 to_euler(const quat& q);
// Rotation whose +Z looks along forward, with +Y as close to up as possible.
quat look_rotation(vec3 forward, vec3 up = vec3_up);
quat angle_axis(float degrees, vec3 axis);
// Angle in degrees between two rotations, and between two vectors.
float angle(const quat& a, const quat& b);
float angle(vec3 a, vec3 b);
quat slerp(const quat& a, const quat& b, float t);  // t clamped to [0, 1]
quat rotate_towards(const quat& from, const quat& to, float max_degrees);

vec3 move_towards(vec3 current, vec3 target, float max_delta);
float move_towards(float current, float target, float max_delta);
float lerp(float a, float b, float t);  // t clamped to [0, 1]
vec3 lerp(vec3 a, vec3 b, float t);
float inverse_lerp(float a, float b, float v);
float lerp_angle(float a, float b, float t);
float delta_angle(float current, float target);  // shortest signed difference in degrees
float move_towards_angle(float current, float target, float max_delta);
float clamp01(float v);
float repeat(float t, float length);
float ping_pong(float t, float length);
float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed, float dt);

}  // namespace engine
