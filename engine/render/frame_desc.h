#pragma once
// What one frame shows, as plain data: the glue that walks the scene fills it, the GL backend reads it.
// World: left-handed, +Y up, +Z forward, +X right; a camera looks along its own +Z.
// Screen pixels (UI quads, world_to_screen): origin at the top-left, y down, like SDL's mouse and touch.
// Camera viewports: normalised 0-1 with the origin at the bottom-left, as GL's viewport.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/primitives.h"

namespace engine {

// 0 means "none" for both. Primitive meshes have fixed ids; registered meshes and textures get ids
// from the renderer.
using MeshId = std::uint32_t;
using TextureId = std::uint32_t;

constexpr MeshId primitive_mesh_id(PrimitiveMesh kind) {
  return static_cast<MeshId>(kind) + 1;
}
inline constexpr MeshId first_custom_mesh_id = 64;

enum class CameraClear : std::uint8_t { skybox, colour, depth_only, none };

struct ViewportRect {
  float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

struct CameraDesc {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fov_deg = 60.0f;  // vertical
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  ViewportRect viewport;
  float depth = 0.0f;  // lower draws first
  CameraClear clear = CameraClear::skybox;
  glm::vec4 clear_colour{0.19f, 0.30f, 0.47f, 1.0f};
  std::uint32_t culling_mask = 0xffffffffu;  // bit n shows layer n
  bool enabled = true;
};

// Named extras a material may carry: "_Brightness" scales the colour, "_TintColor" multiplies it.
struct MaterialParam {
  std::string name;
  glm::vec4 value{0.0f};  // a float uses .x
};

struct MaterialDesc {
  glm::vec4 base_colour{1.0f};
  TextureId texture = 0;
  glm::vec4 tint{1.0f};
  glm::vec3 emission{0.0f};
  std::vector<MaterialParam> params;
  bool transparent = false;  // alpha blended, drawn back to front after the opaque items
  bool additive = false;     // with transparent: adds light (muzzle flashes, sparks)
  bool unlit = false;        // ignores light and ambient; fog still applies

  float float_param(std::string_view name, float fallback) const;
  glm::vec4 colour_param(std::string_view name, glm::vec4 fallback) const;
  void set_param(std::string_view name, glm::vec4 value);
  void set_param(std::string_view name, float value) { set_param(name, glm::vec4{value, 0.0f, 0.0f, 0.0f}); }

  // base × tint × "_TintColor" × "_Brightness": the colour the shader multiplies the texture by.
  glm::vec4 effective_colour() const;
};

struct DrawItem {
  MeshId mesh = primitive_mesh_id(PrimitiveMesh::cube);
  glm::mat4 world{1.0f};
  int layer = 0;  // 0-31
  MaterialDesc material;
};

struct DirectionalLight {
  glm::vec3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels
  glm::vec3 colour{1.0f};
  float intensity = 1.0f;
};

struct FogDesc {
  bool enabled = false;
  glm::vec3 colour{0.5f};
  float density = 0.01f;  // exponential squared: visibility = exp(-(density * distance)^2)
};

struct SkyDesc {
  glm::vec3 top{0.25f, 0.45f, 0.85f};
  glm::vec3 horizon{0.75f, 0.82f, 0.9f};
  glm::vec3 bottom{0.35f, 0.33f, 0.3f};
  TextureId texture = 0;  // an equirectangular panorama replaces the gradient when set
  glm::vec3 tint{1.0f};
  float rotation_deg = 0.0f;  // about +Y
  float exposure = 1.0f;
};

enum class UiFill : std::uint8_t { none, horizontal, vertical, radial360 };

struct UiFillDesc {
  UiFill method = UiFill::none;
  // Where the fill starts. horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top;
  // radial360: 0 bottom, 1 right, 2 top, 3 left.
  int origin = 0;
  bool clockwise = true;  // radial360 only, as seen on screen
  float amount = 1.0f;    // 0-1
};

struct UiQuad {
  glm::vec2 position{0.0f};  // top-left corner in pixels
  glm::vec2 size{0.0f};
  glm::vec4 colour{1.0f};
  TextureId texture = 0;
  glm::vec4 uv_rect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height; v = 0 is the bottom of the texture
  UiFillDesc fill;
};

struct FrameDesc {
  std::vector<CameraDesc> cameras;
  std::vector<DrawItem> items;
  DirectionalLight light;
  glm::vec3 ambient{0.35f};
  FogDesc fog;
  SkyDesc sky;
  std::vector<UiQuad> ui;  // drawn in order, over every camera
};

// ---- helpers shared by the backend, the scene glue and tests ----

glm::mat4 trs(glm::vec3 position, glm::quat rotation = {1.0f, 0.0f, 0.0f, 0.0f},
              glm::vec3 scale = glm::vec3{1.0f});

// World to GL eye space: the camera's +Z becomes GL's -Z, so the handedness flips here and only here.
glm::mat4 view_matrix(const CameraDesc& camera);
glm::mat4 projection_matrix(const CameraDesc& camera, float aspect);

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;  // bottom-left origin, as glViewport takes it
};
PixelRect viewport_pixels(const ViewportRect& rect, glm::ivec2 drawable);

// Indices of the enabled cameras, in draw order (by depth; ties keep list order).
std::vector<std::size_t> camera_order(const FrameDesc& frame);

constexpr bool layer_visible(std::uint32_t mask, int layer) {
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

// Top-left pixel coordinates of a world point and its distance along the view; nothing behind the camera.
struct ScreenPoint {
  glm::vec2 pixel;
  float depth;
};
std::optional<ScreenPoint> world_to_screen(const CameraDesc& camera, glm::vec3 world, glm::ivec2 drawable);

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;  // unit
};
// The world ray through a top-left pixel coordinate, starting on the near plane.
Ray screen_point_to_ray(const CameraDesc& camera, glm::vec2 pixel, glm::ivec2 drawable);

// Whether a point of a quad, in its own 0-1 space with y up, is inside the fill. The UI shader does the same.
bool ui_fill_covers(const UiFillDesc& fill, glm::vec2 local);

// The gradient sky's colour for a world direction. The sky shader does the same.
glm::vec3 sky_gradient(const SkyDesc& sky, glm::vec3 direction);

// Fraction of the surface colour left after fog at a distance (1 = no fog).
float fog_visibility(const FogDesc& fog, float distance);

}  // namespace engine
