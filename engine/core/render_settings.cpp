/*
 * Pairs text names with member pointers, so a StructInfo can reach the sky and render settings by
 * name. The strings are independent of the C++ names: renaming a member leaves its text name as it
 * was, and a member left out of the chain has no entry here.
 */
#include "engine/core/render_settings.h"

namespace engine {

void SkySettings::describe(StructInfo<SkySettings>& s) {
  s.field("texture", &SkySettings::texture)
      .field("top", &SkySettings::top)
      .field("horizon", &SkySettings::horizon)
      .field("bottom", &SkySettings::bottom)
      .field("tint", &SkySettings::tint)
      .field("rotation", &SkySettings::rotation)
      .field("exposure", &SkySettings::exposure);
}

void RenderSettings::describe(StructInfo<RenderSettings>& s) {
  s.field("ambient_light", &RenderSettings::ambient_light)
      .field("fog", &RenderSettings::fog)
      .field("fog_color", &RenderSettings::fog_color)
      .field("fog_density", &RenderSettings::fog_density)
      .field("sky", &RenderSettings::sky)
      .field("sun_direction", &RenderSettings::sun_direction)
      .field("sun_color", &RenderSettings::sun_color)
      .field("sun_intensity", &RenderSettings::sun_intensity);
}

}  // namespace engine
