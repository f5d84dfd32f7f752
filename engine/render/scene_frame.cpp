/*
 * Flattens a world's cameras, meshes, light and render settings into plain values in a FrameDesc.
 * collect_scene drives the pass: it rebuilds the cameras, then the items, and leaves the light and
 * the settings to two helpers that write their own parts of the frame. Passing the same frame in
 * again lets its item storage be reused. Texture paths become ids through the caller's
 * TextureSource, while asset_file stands apart from the pass and maps such a path to a file path.
 */
#include "engine/render/scene_frame.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"

namespace engine {

namespace {

TextureId texture_of(TextureSource* textures, const std::string& path, bool clamp) {
  return textures && !path.empty() ? textures->texture(path, clamp) : 0;
}

void collect_light(World& world, FrameDesc& frame) {
  const RenderSettings& rs = world.render_settings();
  for (Light* light : world.find_objects_of_type<Light>()) {
    if (!light->enabled()) continue;
    frame.light = {light->transform().forward(), light->color, light->intensity};
    return;
  }
  // A zero vector gives no direction, so the light then points straight down; any other length is
  // passed on unscaled.
  const bool has_direction = glm::dot(rs.sun_direction, rs.sun_direction) > 0;
  frame.light = {has_direction ? rs.sun_direction : vec3{0, -1, 0}, vec3(rs.sun_color), rs.sun_intensity};
}

void collect_settings(World& world, TextureSource* textures, FrameDesc& frame) {
  const RenderSettings& rs = world.render_settings();
  frame.ambient = vec3(rs.ambient_light);
  frame.fog = {rs.fog, vec3(rs.fog_color), rs.fog_density};
  const SkySettings& sky = rs.sky;
  frame.sky.top = vec3(sky.top);
  frame.sky.horizon = vec3(sky.horizon);
  frame.sky.bottom = vec3(sky.bottom);
  frame.sky.tint = vec3(sky.tint);
  frame.sky.rotation_deg = sky.rotation;
  frame.sky.exposure = sky.exposure;
  frame.sky.texture = texture_of(textures, sky.texture, true);
}

}  // namespace

std::optional<std::filesystem::path> asset_file(const std::filesystem::path& data_dir,
                                                const std::string& asset_path) {
  const std::filesystem::path rel(asset_path);
  // On Windows "C:x.png" has a root name yet is not absolute, and joining it to data_dir could
  // discard data_dir.
  if (asset_path.empty() || rel.is_absolute() || rel.has_root_name()) return std::nullopt;
  // C file functions stop at a NUL, so the file opened could differ from the path checked here.
  if (asset_path.find('\0') != std::string::npos) return std::nullopt;
  // Whole components are compared: "a..b.png" passes, "ui/../x.png" is refused.
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  return data_dir / rel;
}

void collect_scene(World& world, TextureSource* textures, FrameDesc& frame) {
  frame.cameras.clear();
  for (Camera* cam : world.find_objects_of_type<Camera>())
    if (cam->enabled()) frame.cameras.push_back(cam->desc());
  // Items are overwritten in place, so a steady scene allocates nothing here.
  std::size_t count = 0;
  for (MeshRenderer* r : world.find_objects_of_type<MeshRenderer>()) {
    if (!r->enabled()) continue;
    GameObject& obj = r->game_object();
    const MeshFilter* filter = obj.get_component<MeshFilter>();
    if (!filter) continue;
    if (count == frame.items.size()) frame.items.emplace_back();
    // A reused slot still holds the item of an earlier call, so a field left unwritten below would
    // carry stale data.
    DrawItem& item = frame.items[count++];
    item.mesh = primitive_mesh_id(filter->mesh);
    item.world = obj.transform().local_to_world();
    item.layer = obj.layer();
    r->write_material_desc(item.material);
    item.material.texture = texture_of(textures, r->texture, false);
  }
  // Drops leftovers of a fuller frame: with 10 slots and 7 filled, the last 3 go.
  frame.items.resize(count);
  collect_light(world, frame);
  collect_settings(world, textures, frame);
}

}  // namespace engine
