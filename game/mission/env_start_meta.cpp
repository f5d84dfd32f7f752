/*
 * Picks one index at start and uses it for the sky, the ambient light, the quad texture and the
 * fog colour, so the four match. The index begins as a random draw, which a per-level sequence may
 * replace depending on start_effects_type. The results go into the world's render settings, and an
 * index without an entry leaves the scene's own values standing. The codec lets a sky entry be
 * null in data.
 */
#include "game/mission/env_start_meta.h"

#include "engine/core/world.h"
#include "engine/data/field_codec.h"
#include "game/common/names.h"
#include "game/common/ui_access.h"
#include "game/mission/array_start_pos.h"
#include "game/mission/game_manager.h"

namespace engine {
template <>
struct Codec<game::sky_material> {
  static constexpr bool has_refs = false;
  // With a null out nothing is stored, but non-null JSON still goes through the SkySettings codec.
  static void read(const nlohmann::json& j, game::sky_material* out, LoadContext& c) {
    if (j.is_null()) {
      // Clearing the flag is enough: apply_sky and write both ignore the sky of an unset entry.
      if (out) out->set = false;
      return;
    }
    Codec<SkySettings>::read(j, out ? &out->sky : nullptr, c);
    if (out) out->set = true;
  }
  static nlohmann::json write(const game::sky_material& v, const SaveContext& c) {
    return v.set ? Codec<SkySettings>::write(v.sky, c) : nlohmann::json(nullptr);
  }
};
// Matches the extern template in the header, so the instantiation is made here, where the
// specialization is visible.
template const FieldCodec& field_codec<game::sky_material>();
}  // namespace engine

namespace game {

// Without an entry for s this returns the current ambient light, so writing it back in apply_sky
// changes nothing.
engine::vec4 env_start_meta::ambient_of(int s) const {
  if (s >= 0 && size_t(s) < ambient_color.size()) return ambient_color[size_t(s)];
  return world().render_settings().ambient_light;
}

void env_start_meta::start() {
  engine::World& w = world();
  quad.clear();
  for (engine::GameObject* q : w.find_all_with_tag(names::tag::quad)) quad.emplace_back(q);
  int s = w.random().range(0, int(skyboxes.size()));
  const int level = GameManager::level_no;
  const bool in_seq = level >= 0 && size_t(level) < public_seq_array.size();
  switch (start_effects_type) {
    case effects_type::public_seq:
      // An entry of -1 keeps the random draw. With {0, -1, 3}, level 2 takes sky 3, while level 1
      // and levels from 3 up stay random.
      if (in_seq && public_seq_array[size_t(level)] != -1) s = public_seq_array[size_t(level)];
      apply_sky(s);
      if (fog_value != fog_mode::no_fog) apply_fog(s);
      break;
    case effects_type::random_after:
      // The limit is inclusive: with random_after_no 4, level 4 still follows the sequence and
      // level 5 is random.
      if (level <= random_after_no && in_seq) s = public_seq_array[size_t(level)];
      apply_sky(s);
      if (dir_light) {
        const engine::vec4 light = ambient_of(s);
        set_field(dir_light.get(), names::type::Light, "color", {light.r, light.g, light.b});
      }
      fog_step(s);
      break;
    case effects_type::random:
      apply_sky(s);
      fog_step(s);
      break;
    case effects_type::seq:
      break;
  }
}

void env_start_meta::apply_fog(int s) {
  engine::RenderSettings& rs = world().render_settings();
  rs.fog = true;
  rs.fog_color = ambient_of(s);
  rs.fog_density = world().random().range(fog_intial_value, fog_final_value);
}

void env_start_meta::fog_step(int s) {
  if (fog_value == fog_mode::no_fog) return;
  apply_fog(s);
  engine::GameObject* env = world().find_with_tag(names::tag::env);
  array_start_pos* desc = env ? env->get_component<array_start_pos>() : nullptr;
  // The flag leaves fog on and replaces the random density with the fixed initial value.
  if (desc && desc->should_not_fog) world().render_settings().fog_density = fog_intial_value;
}

void env_start_meta::apply_sky(int s) {
  engine::RenderSettings& rs = world().render_settings();
  // An unset or out-of-range sky keeps the present sky and quad textures; the ambient light below
  // is set regardless.
  if (s >= 0 && size_t(s) < skyboxes.size() && skyboxes[size_t(s)].set) {
    rs.sky = skyboxes[size_t(s)].sky;
    if (size_t(s) < Quads_materials.size()) {
      for (const engine::ObjectRef& q : quad)
        set_field(q.get(), names::type::MeshRenderer, "texture", Quads_materials[size_t(s)]);
    }
  }
  rs.ambient_light = ambient_of(s);
}

// Draws a new density without touching the fog switch or colour.
void env_start_meta::fog_settings() {
  if (fog_value == fog_mode::use_fog)
    world().render_settings().fog_density = world().random().range(fog_intial_value, fog_final_value);
}

void env_start_meta::describe(engine::TypeInfo<env_start_meta>& t) {
  t.field("skyboxes", &env_start_meta::skyboxes)
      .field("ambient_color", &env_start_meta::ambient_color)
      .field("public_seq_array", &env_start_meta::public_seq_array)
      .field("random_after_no", &env_start_meta::random_after_no)
      .field("Quads_materials", &env_start_meta::Quads_materials)
      .field("start_effects_type", &env_start_meta::start_effects_type)
      .field("fog_intial_value", &env_start_meta::fog_intial_value)
      .field("fog_final_value", &env_start_meta::fog_final_value)
      .field("quad", &env_start_meta::quad)
      .field("fog_value", &env_start_meta::fog_value)
      .field("dir_light", &env_start_meta::dir_light)
      .operation("fog_settings", &env_start_meta::fog_settings);
}

}  // namespace game
