#pragma once
// GLSL sources of the backend. The sky gradient and UI fill mirror sky_gradient() and ui_fill_covers().

namespace engine::shaders {

// Fragment variants are one source compiled after one of these: the software rasteriser shades every
// side of a branch, so work a draw does not need is compiled out rather than skipped by a uniform.
inline constexpr const char* fragment_head = "#version 330 core\n";
inline constexpr const char* textured_head = "#version 330 core\n#define TEXTURED\n";
inline constexpr const char* filled_head = "#version 330 core\n#define FILLED\n";
inline constexpr const char* textured_filled_head = "#version 330 core\n#define TEXTURED\n#define FILLED\n";

// Meshes are drawn instanced: each instance brings its world matrix, normal matrix and material.
inline constexpr const char* mesh_vertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 i_model;
layout(location = 7) in mat3 i_normal_matrix;
layout(location = 10) in vec4 i_colour;
layout(location = 11) in vec4 i_emission_unlit;  // rgb emission, a: 1 when unlit
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
flat out vec4 v_colour;
flat out vec4 v_emission_unlit;
void main() {
  vec4 world = i_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = i_normal_matrix * a_normal;
  v_uv = a_uv;
  v_colour = i_colour;
  v_emission_unlit = i_emission_unlit;
  gl_Position = u_view_proj * world;
}
)";

// Untextured items (most of the world) skip the texture fetch.
inline constexpr const char* mesh_fragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
flat in vec4 v_colour;
flat in vec4 v_emission_unlit;
uniform sampler2D u_texture;
uniform vec3 u_to_light;
uniform vec3 u_light_colour;
uniform vec3 u_ambient;
uniform vec3 u_camera_position;
uniform vec3 u_fog_colour;
uniform float u_fog_density;
out vec4 o_colour;
void main() {
#ifdef TEXTURED
  vec4 albedo = texture(u_texture, v_uv) * v_colour;
#else
  vec4 albedo = v_colour;
#endif
  float lambert = max(dot(normalize(v_normal), u_to_light), 0.0);
  vec3 rgb = albedo.rgb * mix(u_ambient + u_light_colour * lambert, vec3(1.0), v_emission_unlit.a);
  rgb += v_emission_unlit.rgb;
  float f = u_fog_density * distance(v_world, u_camera_position);
  o_colour = vec4(mix(u_fog_colour, rgb, exp(-f * f)), albedo.a);
}
)";

// A triangle that covers the viewport at the far plane. The view direction is linear across the
// screen before normalising, so the vertex stage computes it and the fragments only normalise.
inline constexpr const char* sky_vertex = R"(#version 330 core
uniform mat4 u_inverse_view_proj;  // of the camera's rotation only
out vec3 v_direction;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vec4 far_point = u_inverse_view_proj * vec4(p, 1.0, 1.0);
  v_direction = far_point.xyz * sign(far_point.w);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Two fragment variants rather than a uniform branch: the software rasteriser runs both sides of one.
inline constexpr const char* sky_gradient_fragment = R"(#version 330 core
in vec3 v_direction;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
uniform vec3 u_tint;
uniform float u_exposure;
out vec4 o_colour;
void main() {
  float y = normalize(v_direction).y;
  vec3 rgb = mix(u_horizon, y >= 0.0 ? u_top : u_bottom, sqrt(abs(y)));
  o_colour = vec4(rgb * u_tint * u_exposure, 1.0);
}
)";

inline constexpr const char* sky_panorama_fragment = R"(#version 330 core
in vec3 v_direction;
uniform sampler2D u_panorama;
uniform float u_rotation;  // radians about +Y
uniform vec3 u_tint;
uniform float u_exposure;
out vec4 o_colour;
const float pi = 3.14159265358979;
void main() {
  vec3 dir = normalize(v_direction);
  float c = cos(-u_rotation), s = sin(-u_rotation);
  vec3 d = vec3(c * dir.x + s * dir.z, dir.y, -s * dir.x + c * dir.z);
  vec2 uv = vec2(atan(d.x, d.z) / (2.0 * pi) + 0.5, asin(clamp(d.y, -1.0, 1.0)) / pi + 0.5);
  o_colour = vec4(textureLod(u_panorama, uv, 0.0).rgb * u_tint * u_exposure, 1.0);
}
)";

inline constexpr const char* ui_vertex = R"(#version 330 core
uniform vec4 u_rect;  // x, y (top-left, pixels), width, height
uniform vec4 u_uv_rect;
uniform vec2 u_screen;
out vec2 v_local;  // 0-1 over the quad, y up
out vec2 v_uv;
void main() {
  vec2 p = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  v_local = p;
  v_uv = u_uv_rect.xy + p * u_uv_rect.zw;
  vec2 pixel = vec2(u_rect.x + p.x * u_rect.z, u_rect.y + (1.0 - p.y) * u_rect.w);
  gl_Position = vec4(pixel.x / u_screen.x * 2.0 - 1.0, 1.0 - pixel.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Quads without a fill (most of them) skip the fill test and its arc tangent; plain colour quads skip
// the texture fetch (the white texture would give the colour itself).
inline constexpr const char* ui_fragment = R"(
in vec2 v_local;
in vec2 v_uv;
uniform sampler2D u_texture;
uniform vec4 u_colour;
uniform int u_fill;  // 1 horizontal, 2 vertical, 3 radial
uniform int u_origin;
uniform bool u_clockwise;
uniform float u_amount;
out vec4 o_colour;
const float pi = 3.14159265358979;
bool covered(vec2 p) {
  if (u_fill == 1) return u_origin == 1 ? p.x > 1.0 - u_amount : p.x < u_amount;
  if (u_fill == 2) return u_origin == 1 ? p.y > 1.0 - u_amount : p.y < u_amount;
  if (u_fill == 3) {
    if (u_amount >= 1.0) return true;
    if (u_amount <= 0.0) return false;
    float start = u_origin == 0 ? -0.5 * pi : u_origin == 1 ? 0.0 : u_origin == 2 ? 0.5 * pi : pi;
    vec2 d = p - 0.5;
    float a = atan(d.y, d.x);
    float swept = u_clockwise ? start - a : a - start;
    swept = mod(swept, 2.0 * pi);
    return swept / (2.0 * pi) < u_amount;
  }
  return true;
}
void main() {
#ifdef FILLED
  if (!covered(v_local)) discard;
#endif
#ifdef TEXTURED
  o_colour = texture(u_texture, v_uv) * u_colour;
#else
  o_colour = u_colour;
#endif
}
)";

}  // namespace engine::shaders
