#pragma once
// Picks the level's sky, ambient light and fog when the environment starts: randomly, from a
// per-level sequence, or leaves the scene as built.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/render_settings.h"
#include "engine/data/type_registry.h"

namespace game {

// One sky choice; null in data leaves the scene's sky as it is.
struct sky_material {
  bool set = false;
  engine::SkySettings sky;
};

class env_start_meta : public engine::Component {
 public:
  enum class effects_type { random = 0, random_after = 1, public_seq = 2, seq = 3 };
  enum class fog_mode { use_fog = 0, no_fog = 1 };

  std::vector<sky_material> skyboxes;
  std::vector<engine::vec4> ambient_color;
  std::vector<int> public_seq_array;
  int random_after_no = 0;
  std::vector<std::string> Quads_materials;  // texture of the background quads per sky
  effects_type start_effects_type = effects_type::random;
  float fog_intial_value = 0.002f;
  float fog_final_value = 0.003f;
  std::vector<engine::ObjectRef> quad;
  fog_mode fog_value = fog_mode::use_fog;
  engine::ObjectRef dir_light;

  void start();
  void fog_settings();

  static void describe(engine::TypeInfo<env_start_meta>& t);

 private:
  void apply_sky(int s);
  void apply_fog(int s);
  void fog_step(int s);
  engine::vec4 ambient_of(int s) const;
};

}  // namespace game

namespace engine {
extern template const FieldCodec& field_codec<game::sky_material>();  // in env_start_meta.cpp
}  // namespace engine
