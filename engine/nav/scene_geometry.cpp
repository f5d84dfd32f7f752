/*
 * Walks an object tree depth first and turns what it finds into one triangle soup for baking.
 * Component fields are read as JSON by name, and a missing or wrongly typed field gives a default
 * instead of failing. Boxes go straight into the geometry, while spheres, capsules and named
 * meshes are placed copies of primitive meshes that a Collector builds once and reuses. The
 * finished geometry is moved out, so a Collector serves one collection.
 */
#include "engine/nav/scene_geometry.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/load_context.h"
#include "engine/data/type_registry.h"
#include "engine/render/primitives.h"

namespace engine {
namespace {

// An unknown field gives a null JSON value, which fails the type checks in the readers below and
// so selects their fallback.
nlohmann::json field(const Component& c, std::string_view name) {
  const FieldAccessorBase* f = c.type().find_field(name);
  return f ? f->write(&c, SaveContext{}) : nlohmann::json();
}

float number(const Component& c, std::string_view name, float fallback) {
  const nlohmann::json j = field(c, name);
  return j.is_number() ? j.get<float>() : fallback;
}

bool flag(const Component& c, std::string_view name, bool fallback) {
  const nlohmann::json j = field(c, name);
  return j.is_boolean() ? j.get<bool>() : fallback;
}

// All or nothing: one non-numeric element or a length other than 3 discards the whole value, so
// components are never mixed with the fallback's.
vec3 vector(const Component& c, std::string_view name, vec3 fallback) {
  const nlohmann::json j = field(c, name);
  if (!j.is_array() || j.size() != 3) return fallback;
  for (const auto& e : j)
    if (!e.is_number()) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

std::string text(const Component& c, std::string_view name) {
  const nlohmann::json j = field(c, name);
  return j.is_string() ? j.get<std::string>() : std::string();
}

class Collector {
 public:
  Collector(bool use_meshes, const Log& log) : use_meshes_(use_meshes), log_(log) {}

  // Own active flags, not active_in_hierarchy: the root may wake before its children are marked active.
  void visit(const GameObject& obj) {
    if (!obj.active_self()) return;
    // Returning here also skips the children, which move with the body. The agent test below skips
    // only the object itself; its children are still visited.
    if (moves(obj)) return;
    if (!obj.get_component("NavMeshAgent")) add_object(obj);
    for (const GameObject* child : obj.transform().children()) visit(*child);
  }

  NavGeometry geometry;

 private:
  static bool moves(const GameObject& obj) {
    const Component* rb = obj.get_component("Rigidbody");
    return rb && rb->enabled() && !flag(*rb, "is_kinematic", false);
  }

  void add_object(const GameObject& obj) {
    bool has_collider = false;
    for (const auto& c : obj.components()) {
      if (c->is_destroyed()) continue;
      const std::string& type = c->type().name();
      if (type != "BoxCollider" && type != "SphereCollider" && type != "CapsuleCollider" &&
          type != "MeshCollider")
        continue;
      // Set before the enabled and trigger tests, so an object whose only collider is disabled or
      // a trigger adds nothing, not even its MeshFilter mesh.
      has_collider = true;
      if (c->enabled() && !flag(*c, "is_trigger", false)) add_collider(obj, *c);
    }
    if (!has_collider && use_meshes_)
      if (const Component* mf = obj.get_component("MeshFilter"))
        add_primitive(obj, text(*mf, "mesh"), {}, {1, 1, 1});
  }

  void add_collider(const GameObject& obj, const Component& c) {
    const std::string& type = c.type().name();
    const vec3 center = vector(c, "center", vec3(0));
    if (type == "BoxCollider") {
      const Transform& t = obj.transform();
      // abs keeps the extents positive under mirrored scale: size (2, 1, 4) with scale (1, -2, 1)
      // gives half extents (1, 1, 2).
      const vec3 half = glm::abs(vector(c, "size", vec3(1)) * t.lossy_scale()) * 0.5f;
      geometry.add_box(t.transform_point(center), half, t.rotation());
    } else if (type == "SphereCollider") {
      // The scale is the diameter, so the default radius 0.5 gives 1 and leaves the primitive at
      // its own size.
      add_primitive(obj, "sphere", center, vec3(2 * number(c, "radius", 0.5f)));
    } else if (type == "CapsuleCollider") {
      add_capsule(obj, c, center);
    } else {
      std::string mesh = text(c, "mesh");
      if (mesh.empty())
        if (const Component* mf = obj.get_component("MeshFilter")) mesh = text(*mf, "mesh");
      add_primitive(obj, mesh, {}, {1, 1, 1});
    }
  }

  void add_capsule(const GameObject& obj, const Component& c, vec3 center) {
    // The unit capsule (radius 0.5, height 2 along Y) stretched to size; the caps flatten a little,
    // which does not matter at voxel resolution.
    const float r = number(c, "radius", 0.5f), h = std::max(number(c, "height", 2.f), 2 * r);
    // 0 lays the capsule along X and 2 along Z; other values keep it on Y.
    const int dir = int(number(c, "direction", 1));
    const quat along = dir == 0   ? angle_axis(90, {0, 0, 1})
                       : dir == 2 ? angle_axis(90, {1, 0, 0})
                                  : quat_identity;
    // Radius 0.3 and height 1.8 give scale (0.6, 0.9, 0.6). A height below the diameter was raised
    // to it: radius 1 and height 1 give h = 2 and a Y scale of 1.
    add_primitive(obj, "capsule", center, vec3(2 * r, h / 2, 2 * r), along);
  }

  void add_primitive(const GameObject& obj, const std::string& name, vec3 offset, vec3 scale,
                     const quat& local = quat_identity) {
    const auto kind = primitive_from_name(name);
    if (!kind) {
      log_.warning("navmesh: \"" + obj.name() + "\" has no primitive mesh \"" + name + "\"; not baked");
      return;
    }
    const MeshData& mesh = mesh_of(*kind);
    const Transform& t = obj.transform();
    const vec3 world_scale = t.lossy_scale();
    std::vector<vec3> placed;
    placed.reserve(mesh.positions.size());
    // Scale comes before the local turn, so a capsule is stretched along its own axis and only
    // then laid down. The result is still in object space; add_mesh applies the object's
    // transform.
    for (const vec3& p : mesh.positions) placed.push_back(offset + local * (p * scale));
    geometry.add_mesh(placed, mesh.indices, t.position(), t.rotation(), world_scale);
  }

  const MeshData& mesh_of(PrimitiveMesh kind) {
    MeshData& m = meshes_[int(kind)];
    // Empty positions mark a primitive that has not been built yet.
    if (m.positions.empty()) m = make_primitive(kind);
    return m;
  }

  bool use_meshes_;
  const Log& log_;
  MeshData meshes_[primitive_mesh_count];
};

}  // namespace

NavGeometry collect_static_geometry(const GameObject& root, bool use_meshes, const Log& log) {
  Collector c(use_meshes, log);
  c.visit(root);
  // A member of a local is not moved implicitly; without std::move the whole soup would be copied.
  return std::move(c.geometry);
}

}  // namespace engine
