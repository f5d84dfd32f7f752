#pragma once
// Scene-wide look: ambient light, fog and the sky. A scene file sets them under "render"; game code
// may change them at run time (a level picks its sky and fog); the renderer reads them.
#include <string>

#include "engine/core/math.h"
#include "engine/data/field_list.h"

namespace engine {

struct SkySettings {
  std::string texture;  // optional texture asset; empty draws the gradient
  vec4 top{0.35f, 0.55f, 0.85f, 1};
  vec4 horizon{0.75f, 0.82f, 0.9f, 1};
  vec4 bottom{0.45f, 0.42f, 0.38f, 1};
  vec4 tint{1, 1, 1, 1};
  float rotation = 0;  // degrees about +Y
  float exposure = 1;
  static void describe(StructInfo<SkySettings>& s);
};

struct RenderSettings {
  vec4 ambient_light{0.4f, 0.4f, 0.45f, 1};
  bool fog = false;
  vec4 fog_color{0.7f, 0.75f, 0.8f, 1};
  float fog_density = 0.01f;  // exponential squared
  SkySettings sky;
  vec3 sun_direction{-0.4f, -1.f, 0.3f};
  vec4 sun_color{1, 0.96f, 0.9f, 1};
  float sun_intensity = 1;
  static void describe(StructInfo<RenderSettings>& s);
};

}  // namespace engine
