/*
 * Turns the plain frame data into matrices, pixel rectangles, rays and colours. For cameras, the
 * pixel viewport gives the aspect for the projection, which is combined with the view matrix;
 * world_to_screen runs that chain forwards and screen_point_to_ray runs it backwards, so a change
 * to one must be mirrored in the other. The material, fill, sky and fog helpers are independent of
 * it. Only set_param changes its object.
 */
#include "engine/render/frame_desc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

float MaterialDesc::float_param(std::string_view name, float fallback) const {
  // The first match wins here and in set_param, so a duplicate name later in the list is never
  // read.
  for (const auto& p : params)
    if (p.name == name) return p.value.x;
  return fallback;
}

glm::vec4 MaterialDesc::colour_param(std::string_view name, glm::vec4 fallback) const {
  for (const auto& p : params)
    if (p.name == name) return p.value;
  return fallback;
}

void MaterialDesc::set_param(std::string_view name, glm::vec4 value) {
  for (auto& p : params) {
    if (p.name == name) {
      p.value = value;
      return;
    }
  }
  params.push_back({std::string(name), value});
}

glm::vec4 MaterialDesc::effective_colour() const {
  glm::vec4 c = base_colour * tint;
  if (params.empty()) return c;
  c *= colour_param("_TintColor", glm::vec4{1.0f});
  const float brightness = float_param("_Brightness", 1.0f);
  // Brightness leaves alpha alone, whereas the tint above scales it too. The result isn't clamped:
  // 0.8 at brightness 2 gives 1.6.
  return {glm::vec3(c) * brightness, c.a};
}

glm::mat4 trs(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
  glm::mat4 m = glm::translate(glm::mat4{1.0f}, position) * glm::mat4_cast(rotation);
  return glm::scale(m, scale);
}

glm::mat4 view_matrix(const CameraDesc& camera) {
  // The rotation is normalised because a non-unit quaternion would not convert to a pure rotation.
  const glm::mat4 camera_to_world = trs(camera.position, glm::normalize(camera.rotation));
  return glm::scale(glm::mat4{1.0f}, {1.0f, 1.0f, -1.0f}) * glm::inverse(camera_to_world);
}

glm::mat4 projection_matrix(const CameraDesc& camera, float aspect) {
  // A zero-width viewport arrives as aspect 0, which the projection would divide by.
  return glm::perspective(glm::radians(camera.fov_deg), aspect > 0.0f ? aspect : 1.0f, camera.near_clip,
                          camera.far_clip);
}

PixelRect viewport_pixels(const ViewportRect& rect, glm::ivec2 drawable) {
  const auto x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  const auto x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f),
             y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
  // Edges are rounded, not sizes, so adjoining viewports meet without a gap: halves of 101 pixels
  // become 0-51 and 51-101.
  const int px0 = static_cast<int>(std::lround(x0 * drawable.x)),
            py0 = static_cast<int>(std::lround(y0 * drawable.y));
  const int px1 = static_cast<int>(std::lround(x1 * drawable.x)),
            py1 = static_cast<int>(std::lround(y1 * drawable.y));
  return {px0, py0, std::max(0, px1 - px0), std::max(0, py1 - py0)};
}

std::vector<std::size_t> camera_order(const FrameDesc& frame) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < frame.cameras.size(); ++i)
    if (frame.cameras[i].enabled) order.push_back(i);
  std::ranges::stable_sort(order, {}, [&](std::size_t i) { return frame.cameras[i].depth; });
  return order;
}

namespace {

float aspect_of(const PixelRect& r) {
  return r.height > 0 ? static_cast<float>(r.width) / r.height : 1.0f;
}

}  // namespace

std::optional<ScreenPoint> world_to_screen(const CameraDesc& camera, glm::vec3 world, glm::ivec2 drawable) {
  const PixelRect vp = viewport_pixels(camera.viewport, drawable);
  const glm::vec4 eye = view_matrix(camera) * glm::vec4{world, 1.0f};
  // Past this test clip.w, which equals -eye.z, is positive, so the divide is valid. Points
  // outside the viewport still return a position.
  if (eye.z >= 0.0f) return std::nullopt;
  const glm::vec4 clip = projection_matrix(camera, aspect_of(vp)) * eye;
  const glm::vec2 ndc = glm::vec2{clip} / clip.w;
  const float x = vp.x + (ndc.x * 0.5f + 0.5f) * vp.width;
  const float y_up = vp.y + (ndc.y * 0.5f + 0.5f) * vp.height;
  return ScreenPoint{{x, static_cast<float>(drawable.y) - y_up}, -eye.z};
}

Ray screen_point_to_ray(const CameraDesc& camera, glm::vec2 pixel, glm::ivec2 drawable) {
  const PixelRect vp = viewport_pixels(camera.viewport, drawable);
  // At least 1, so an empty viewport doesn't divide by zero.
  const float w = std::max(vp.width, 1), h = std::max(vp.height, 1);
  const glm::vec2 ndc{(pixel.x - vp.x) / w * 2.0f - 1.0f,
                      (static_cast<float>(drawable.y) - pixel.y - vp.y) / h * 2.0f - 1.0f};
  const glm::mat4 inv = glm::inverse(projection_matrix(camera, aspect_of(vp)) * view_matrix(camera));
  glm::vec4 near_p = inv * glm::vec4{ndc, -1.0f, 1.0f};
  glm::vec4 far_p = inv * glm::vec4{ndc, 1.0f, 1.0f};
  // Unprojected points carry a w other than 1 and need this divide before they are positions.
  const glm::vec3 a = glm::vec3{near_p} / near_p.w, b = glm::vec3{far_p} / far_p.w;
  return {a, glm::normalize(b - a)};
}

bool ui_fill_covers(const UiFillDesc& fill, glm::vec2 p) {
  const float amount = fill.amount;
  switch (fill.method) {
    case UiFill::none:
      return true;
    case UiFill::horizontal:
      return fill.origin == 1 ? p.x > 1.0f - amount : p.x < amount;
    case UiFill::vertical:
      return fill.origin == 1 ? p.y > 1.0f - amount : p.y < amount;
    case UiFill::radial360: {
      // Handled apart because rounding can bring the swept fraction up to 1, which the strict
      // comparison below would reject.
      if (amount >= 1.0f) return true;
      if (amount <= 0.0f) return false;
      constexpr float pi = std::numbers::pi_v<float>;
      // Angles counter-clockwise from +x of the starting directions bottom, right, top, left.
      const float start =
          std::array{-0.5f * pi, 0.0f, 0.5f * pi, pi}[static_cast<std::size_t>(fill.origin & 3)];
      const glm::vec2 d = p - 0.5f;
      float swept = fill.clockwise ? start - std::atan2(d.y, d.x) : std::atan2(d.y, d.x) - start;
      swept = std::fmod(swept, 2.0f * pi);
      // fmod keeps the sign, so negative sweeps wrap here. Clockwise from the top, a point at the
      // right sweeps a quarter turn and is covered once amount exceeds 0.25.
      if (swept < 0.0f) swept += 2.0f * pi;
      return swept / (2.0f * pi) < amount;
    }
  }
  return true;
}

glm::vec3 sky_gradient(const SkyDesc& sky, glm::vec3 direction) {
  const float y = glm::normalize(direction).y;
  // The square root concentrates the change near the horizon: y = 0.25 is already halfway to the
  // top colour.
  if (y >= 0.0f) return glm::mix(sky.horizon, sky.top, std::sqrt(y));
  return glm::mix(sky.horizon, sky.bottom, std::sqrt(-y));
}

float fog_visibility(const FogDesc& fog, float distance) {
  if (!fog.enabled) return 1.0f;
  const float f = fog.density * distance;
  return std::exp(-f * f);
}

}  // namespace engine
