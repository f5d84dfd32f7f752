#pragma once
// The components the renderer reads: cameras, meshes, materials and the sun. They hold data only and
// need no GL, so scenes load and game code runs against them headless. RenderSystem turns them into a
// FrameDesc each frame (scene_frame.h).
//
// The scene's sky is World::render_settings().sky; its "_Rotation" is SkySettings::rotation (degrees).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/type_registry.h"
#include "engine/render/frame_desc.h"
#include "engine/render/primitives.h"

namespace engine {

class World;

// The scene-data spelling of CameraClear: "skybox", "color", "depth", "nothing".
std::string_view clear_flags_name(CameraClear c);
std::optional<CameraClear> clear_flags_from_name(std::string_view name);

class Camera : public Component {
 public:
  float field_of_view = 60;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000;
  float depth = 0;            // lower draws first: the gun camera sits above the world camera
  int32_t culling_mask = -1;  // bit n shows layer n; -1 shows every layer
  CameraClear clear_flags = CameraClear::skybox;
  vec4 background_color{0.19f, 0.30f, 0.47f, 1};
  vec4 viewport{0, 0, 1, 1};  // x, y, width, height, 0-1 from the bottom-left

  static void describe(TypeInfo<Camera>& t);

  // The enabled Camera of the first active object tagged "MainCamera"; nullptr when there is none.
  static Camera* main(const World& world);

  // What the renderer draws from, with the object's world position and rotation.
  CameraDesc desc() const;

  // Screen positions here use the input convention: pixels with the origin at the bottom-left.
  Ray screen_point_to_ray(vec2 screen_position, vec2 screen_size) const;
  // x, y in screen pixels (bottom-left origin), z the distance along the view; nothing behind the camera.
  std::optional<vec3> world_to_screen_point(vec3 world, vec2 screen_size) const;
};

class MeshFilter : public Component {
 public:
  PrimitiveMesh mesh = PrimitiveMesh::cube;  // "cube", "sphere", "capsule", "cylinder", "plane", "quad"
  static void describe(TypeInfo<MeshFilter>& t);
};

// Named material extras: "_Brightness" (float) scales the colour, "_TintColor" (colour) multiplies it.
// Scene data: {"_Brightness": 1.5, "_TintColor": [1, 0.5, 0.5, 1]}.
struct MaterialParams {
  struct Entry {
    std::string name;
    vec4 value{0};  // a float uses .x
    bool is_float = true;
  };
  std::vector<Entry> entries;

  float get_float(std::string_view name, float fallback = 0) const;
  vec4 get_color(std::string_view name, vec4 fallback = vec4{1}) const;
  bool has(std::string_view name) const;
  void set_float(std::string_view name, float v);
  void set_color(std::string_view name, vec4 v);

 private:
  const Entry* find(std::string_view name) const;
  void set(std::string_view name, vec4 value, bool is_float);
};

// A material as a value, so game data can hold a list of them and swap one onto a renderer.
struct Material {
  vec4 color{1};
  std::string texture;  // asset path under the data folder, e.g. "textures/ground.png"
  vec4 tint_color{1};
  bool unlit = false;
  bool transparent = false;
  bool additive = false;
  MaterialParams params;
  static void describe(StructInfo<Material>& s);
};

class MeshRenderer : public Component {
 public:
  vec4 color{1};
  std::string texture;
  vec4 tint_color{1};
  bool unlit = false;
  bool transparent = false;  // alpha blended, drawn after the opaque objects
  bool additive = false;     // with transparent: adds light
  MaterialParams params;

  static void describe(TypeInfo<MeshRenderer>& t);

  Material material() const;
  void set_material(const Material& m);
  float get_float(std::string_view name, float fallback = 0) const {
    return params.get_float(name, fallback);
  }
  void set_float(std::string_view name, float v) { params.set_float(name, v); }
  vec4 get_color(std::string_view name, vec4 fallback = vec4{1}) const {
    return params.get_color(name, fallback);
  }
  void set_color(std::string_view name, vec4 v) { params.set_color(name, v); }

  // The material as the renderer sees it; the texture id is filled by the caller.
  MaterialDesc material_desc() const;
  // The same into `out`, reusing its storage: the scene walk does this for every renderer each frame.
  void write_material_desc(MaterialDesc& out) const;
};

// The sun: it shines along its object's forward (+Z). Without one the scene's "render" sun is used.
// Every light is directional; "type" in a component's data names the component, so it is no field.
class Light : public Component {
 public:
  vec3 color{1, 0.96f, 0.9f};
  float intensity = 1;
  static void describe(TypeInfo<Light>& t);
};

void register_render_types(Registry& registry);

// ---- scene-data spellings of the enums above and of material parameters: render_components.cpp ----

template <>
inline constexpr bool custom_codec<PrimitiveMesh> = true;
template <>
inline constexpr bool custom_codec<CameraClear> = true;
extern template const FieldCodec& field_codec<PrimitiveMesh>();
extern template const FieldCodec& field_codec<CameraClear>();
extern template const FieldCodec& field_codec<MaterialParams>();

}  // namespace engine
