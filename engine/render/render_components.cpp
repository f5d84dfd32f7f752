/*
 * Describes the camera, mesh, material and light components to the type registry, and converts
 * them to the plain descriptions used for rendering. The describe() functions tie field names to
 * members, and the codecs at the end read and write the field types that need their own JSON form.
 * Codec reads report bad input through the LoadContext and carry on. A Camera answers screen
 * queries by taking a fresh desc() and passing it to the free projection functions.
 */
#include "engine/render/render_components.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/field_codec.h"

namespace engine {

namespace {

// Serves both directions, so a name read from JSON is the one written back. The spelling in data
// is "color", unlike the enumerator.
constexpr std::array<std::pair<CameraClear, std::string_view>, 4> clear_names{{
    {CameraClear::skybox, "skybox"},
    {CameraClear::colour, "color"},
    {CameraClear::depth_only, "depth"},
    {CameraClear::none, "nothing"},
}};

// Drops fractions and keeps each side at least 1, so later arithmetic never meets a zero-sized
// screen: (0.5, 720) becomes (1, 720).
glm::ivec2 pixels(vec2 size) {
  return {std::max(1, int(size.x)), std::max(1, int(size.y))};
}

// The caller parses the value and passes it in, empty if it was not recognised; j serves for the
// type check and the message. On error *out keeps its old value, and a null out means the input is
// only checked.
template <class E>
void read_named(const nlohmann::json& j, E* out, LoadContext& c, std::optional<E> value,
                const char* expected) {
  if (!j.is_string() || !value) {
    c.error(std::string("expected ") + expected + ", got " + describe_json(j));
    return;
  }
  if (out) *out = *value;
}

// [r, g, b] or [r, g, b, a].
std::optional<vec4> read_colour(const nlohmann::json& j) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return std::nullopt;
  // Alpha starts at 1 and is overwritten only by a fourth element: [0.2, 0.4, 0.6] gives (0.2,
  // 0.4, 0.6, 1).
  vec4 colour{1};
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return std::nullopt;
    colour[int(i)] = j[i].get<float>();
  }
  return colour;
}

}  // namespace

std::string_view clear_flags_name(CameraClear c) {
  for (const auto& [value, name] : clear_names)
    if (value == c) return name;
  return "skybox";
}

std::optional<CameraClear> clear_flags_from_name(std::string_view name) {
  for (const auto& [value, n] : clear_names)
    if (n == name) return value;
  return std::nullopt;
}

// ---- Camera ----

void Camera::describe(TypeInfo<Camera>& t) {
  t.field("field_of_view", &Camera::field_of_view)
      .field("near_clip", &Camera::near_clip)
      .field("far_clip", &Camera::far_clip)
      .field("depth", &Camera::depth)
      .field("culling_mask", &Camera::culling_mask)
      .field("clear_flags", &Camera::clear_flags)
      .field("background_color", &Camera::background_color)
      .field("viewport", &Camera::viewport);
}

// Returns the first enabled camera in the order the world lists the tagged objects; depth plays no
// part. The result is null when there is none, so callers must check.
Camera* Camera::main(const World& world) {
  for (GameObject* obj : world.find_all_with_tag("MainCamera"))
    for (Camera* cam : obj->get_components<Camera>())
      if (cam->enabled()) return cam;
  return nullptr;
}

// A snapshot: changes made to the camera or its transform afterwards do not reach a description
// already taken.
CameraDesc Camera::desc() const {
  CameraDesc d;
  d.position = transform().position();
  d.rotation = transform().rotation();
  d.fov_deg = field_of_view;
  d.near_clip = near_clip;
  d.far_clip = far_clip;
  d.viewport = {viewport.x, viewport.y, viewport.z, viewport.w};
  d.depth = depth;
  d.clear = clear_flags;
  d.clear_colour = background_color;
  d.culling_mask = static_cast<std::uint32_t>(culling_mask);
  d.enabled = is_active_and_enabled();
  return d;
}

Ray Camera::screen_point_to_ray(vec2 screen_position, vec2 screen_size) const {
  // Callers count y from the opposite edge to the projection code, so it is flipped here: y = 100
  // on a 720 high screen becomes 620. The engine:: prefix is needed because the member of the same
  // name hides the free function.
  return engine::screen_point_to_ray(desc(), {screen_position.x, screen_size.y - screen_position.y},
                                     pixels(screen_size));
}

std::optional<vec3> Camera::world_to_screen_point(vec3 world, vec2 screen_size) const {
  const auto p = world_to_screen(desc(), world, pixels(screen_size));
  if (!p) return std::nullopt;
  // Undoes the flip made in screen_point_to_ray(), so the two agree on screen coordinates; z
  // carries the depth.
  return vec3{p->pixel.x, screen_size.y - p->pixel.y, p->depth};
}

// ---- MeshFilter ----

void MeshFilter::describe(TypeInfo<MeshFilter>& t) {
  t.field("mesh", &MeshFilter::mesh);
}

// ---- materials ----

const MaterialParams::Entry* MaterialParams::find(std::string_view name) const {
  // The pointer leads into the vector, so it must not be kept across a set(), which may
  // reallocate.
  for (const auto& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

float MaterialParams::get_float(std::string_view name, float fallback) const {
  const Entry* e = find(name);
  // The stored kind is not checked: asking for a float from a colour gives its red component, and
  // get_color() on a float v gives (v, 0, 0, 0).
  return e ? e->value.x : fallback;
}

vec4 MaterialParams::get_color(std::string_view name, vec4 fallback) const {
  const Entry* e = find(name);
  return e ? e->value : fallback;
}

bool MaterialParams::has(std::string_view name) const {
  return find(name) != nullptr;
}

// Replaces the value and its kind in place, so a name set through here appears once and keeps its
// position. is_float matters when saving, where it chooses between a number and an array.
void MaterialParams::set(std::string_view name, vec4 value, bool is_float) {
  for (Entry& e : entries)
    if (e.name == name) {
      e.value = value;
      e.is_float = is_float;
      return;
    }
  entries.push_back({std::string(name), value, is_float});
}

void MaterialParams::set_float(std::string_view name, float v) {
  set(name, vec4{v, 0, 0, 0}, true);
}

void MaterialParams::set_color(std::string_view name, vec4 v) {
  set(name, v, false);
}

void Material::describe(StructInfo<Material>& s) {
  s.field("color", &Material::color)
      .field("texture", &Material::texture)
      .field("tint_color", &Material::tint_color)
      .field("unlit", &Material::unlit)
      .field("transparent", &Material::transparent)
      .field("additive", &Material::additive)
      .field("params", &Material::params);
}

// The same seven fields as Material. A field added to one must also be added to the other, and to
// material(), set_material() and write_material_desc().
void MeshRenderer::describe(TypeInfo<MeshRenderer>& t) {
  t.field("color", &MeshRenderer::color)
      .field("texture", &MeshRenderer::texture)
      .field("tint_color", &MeshRenderer::tint_color)
      .field("unlit", &MeshRenderer::unlit)
      .field("transparent", &MeshRenderer::transparent)
      .field("additive", &MeshRenderer::additive)
      .field("params", &MeshRenderer::params);
}

Material MeshRenderer::material() const {
  // Filled by position, so this order must match the declaration order in Material.
  return {color, texture, tint_color, unlit, transparent, additive, params};
}

void MeshRenderer::set_material(const Material& m) {
  color = m.color;
  texture = m.texture;
  tint_color = m.tint_color;
  unlit = m.unlit;
  transparent = m.transparent;
  additive = m.additive;
  params = m.params;
}

MaterialDesc MeshRenderer::material_desc() const {
  MaterialDesc d;
  write_material_desc(d);
  return d;
}

// Can refill a description that has been used before: resize() and the string assignments reuse
// storage where they can, and texture and emission are reset so no old values linger. The texture
// path is not resolved here; the caller has to set d.texture from it.
void MeshRenderer::write_material_desc(MaterialDesc& d) const {
  d.base_colour = color;
  d.tint = tint_color;
  d.texture = 0;
  d.emission = vec3{0};
  d.unlit = unlit;
  d.transparent = transparent;
  d.additive = additive;
  d.params.resize(params.entries.size());
  for (std::size_t i = 0; i < params.entries.size(); ++i) {
    d.params[i].name = params.entries[i].name;
    d.params[i].value = params.entries[i].value;
  }
}

// ---- Light ----

void Light::describe(TypeInfo<Light>& t) {
  t.field("color", &Light::color).field("intensity", &Light::intensity);
}

void register_render_types(Registry& registry) {
  registry.add<Camera>("Camera");
  registry.add<MeshFilter>("MeshFilter");
  registry.add<MeshRenderer>("MeshRenderer");
  registry.add<Light>("Light");
}

// ---- codecs ----

template <>
struct Codec<PrimitiveMesh> {
  static constexpr bool has_refs = false;
  static void read(const nlohmann::json& j, PrimitiveMesh* out, LoadContext& c);
  static nlohmann::json write(PrimitiveMesh v, const SaveContext&) { return std::string(primitive_name(v)); }
};

template <>
struct Codec<CameraClear> {
  static constexpr bool has_refs = false;
  static void read(const nlohmann::json& j, CameraClear* out, LoadContext& c);
  static nlohmann::json write(CameraClear v, const SaveContext&) { return std::string(clear_flags_name(v)); }
};

template <>
struct Codec<MaterialParams> {
  static constexpr bool has_refs = false;
  static void read(const nlohmann::json& j, MaterialParams* out, LoadContext& c);
  static nlohmann::json write(const MaterialParams& v, const SaveContext&);
};

// These must follow the Codec specialisations above, which have to be declared before anything
// instantiates them. The read() bodies may come later.
template const FieldCodec& field_codec<PrimitiveMesh>();
template const FieldCodec& field_codec<CameraClear>();
template const FieldCodec& field_codec<MaterialParams>();

void Codec<PrimitiveMesh>::read(const nlohmann::json& j, PrimitiveMesh* out, LoadContext& c) {
  // The type is tested first because get<std::string>() throws on any other kind of JSON; an empty
  // result makes read_named() report the error.
  const auto kind = j.is_string() ? primitive_from_name(j.get<std::string>()) : std::nullopt;
  read_named(j, out, c, kind, "one of \"cube\", \"sphere\", \"capsule\", \"cylinder\", \"plane\", \"quad\"");
}

void Codec<CameraClear>::read(const nlohmann::json& j, CameraClear* out, LoadContext& c) {
  const auto value = j.is_string() ? clear_flags_from_name(j.get<std::string>()) : std::nullopt;
  read_named(j, out, c, value, "one of \"skybox\", \"color\", \"depth\", \"nothing\"");
}

void Codec<MaterialParams>::read(const nlohmann::json& j, MaterialParams* out, LoadContext& c) {
  if (!j.is_object()) {
    c.error("expected an object of named floats and colours, got " + describe_json(j));
    return;
  }
  // Collected apart and moved out at the end, so the object read replaces the old parameters
  // instead of merging with them. A bad entry is reported and left out while the others are kept;
  // input that is not an object leaves *out alone.
  MaterialParams params;
  for (const auto& [name, value] : j.items()) {
    auto s = c.key(name);
    if (value.is_number()) {
      params.set_float(name, value.get<float>());
    } else if (auto colour = read_colour(value)) {
      params.set_color(name, *colour);
    } else {
      c.error("expected a number or a colour [r, g, b(, a)], got " + describe_json(value));
    }
  }
  if (out) *out = std::move(params);
}

// The shape of each value records its kind, so read() restores is_float from it. Colours are
// written with all four components: one loaded as [1, 0, 0] is saved as [1, 0, 0, 1].
nlohmann::json Codec<MaterialParams>::write(const MaterialParams& v, const SaveContext&) {
  auto o = nlohmann::json::object();
  for (const auto& e : v.entries)
    o[e.name] = e.is_float ? nlohmann::json(e.value.x)
                           : nlohmann::json::array({e.value.x, e.value.y, e.value.z, e.value.w});
  return o;
}

}  // namespace engine
