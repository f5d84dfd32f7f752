/*
 * Generates the built-in meshes and offers name lookup, bounds and validity checks for mesh data.
 * Each generator feeds vertices and corner indices to a Builder, which fixes the winding from the
 * normals, and then takes the finished mesh out. Sphere, capsule and the cylinder's side are
 * profiles of rings that lathe() revolves about Y; the cylinder adds two discs, and cube, plane
 * and quad are laid out directly. Vertices are repeated wherever normals or uvs must differ at one
 * position.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Coarse enough that the software rasteriser's single-threaded vertex stage keeps up with a few
// hundred shapes a frame.
constexpr int ring_segments = 16;
constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

class Builder {
 public:
  std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    mesh_.positions.push_back(p);
    mesh_.normals.push_back(n);
    mesh_.uvs.push_back(uv);
    return static_cast<std::uint32_t>(mesh_.positions.size() - 1);
  }

  // Orders the corners so the winding agrees with the vertex normals; generators then need not care.
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // The cross product gives the side the corners face as ordered; if it points against the
    // summed normals, swapping two corners turns the triangle over. The normals must therefore be
    // right before this is called, and a triangle of zero area keeps its order.
    const auto& p = mesh_.positions;
    const auto& n = mesh_.normals;
    const glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
    if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }

  // Corners must run around the outline, in either direction, because the split is along the
  // diagonal from a to c.
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }

  // Empties the builder, so this is the last call made on it.
  MeshData take() { return std::move(mesh_); }

 private:
  MeshData mesh_;
};

// One ring of a surface of revolution about Y: radius, height, the profile normal in (radial, y) and v.
struct ProfilePoint {
  float radius;
  float y;
  glm::vec2 normal;
  float v;
};

// Revolves the profile (bottom to top). Rings of radius 0 are poles and get one triangle per segment.
void lathe(Builder& b, const std::vector<ProfilePoint>& profile) {
  std::vector<std::uint32_t> prev;
  float prev_radius = 0.0f;
  for (const ProfilePoint& pp : profile) {
    std::vector<std::uint32_t> ring;
    // Goes one past the last segment, giving 17 vertices for 16 segments. The last sits where the
    // first does but has u = 1 instead of 0; sharing one vertex would squeeze the whole texture
    // backwards into the final segment.
    for (int s = 0; s <= ring_segments; ++s) {
      const float u = static_cast<float>(s) / ring_segments;
      const float a = u * two_pi;
      const glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
      const glm::vec3 p = dir * pp.radius + glm::vec3{0.0f, pp.y, 0.0f};
      const glm::vec3 n = glm::normalize(dir * pp.normal.x + glm::vec3{0.0f, pp.normal.y, 0.0f});
      ring.push_back(b.vertex(p, n, {u, pp.v}));
    }
    if (!prev.empty()) {
      for (int s = 0; s < ring_segments; ++s) {
        const auto p0 = prev[s], p1 = prev[s + 1], r0 = ring[s], r1 = ring[s + 1];
        // A ring of radius 0 has all its vertices at one point, so a quad there would include a
        // triangle of zero area. The first case closes the shape at the top, the next opens it at
        // the bottom, and both compare with exactly 0.
        if (pp.radius == 0.0f) {
          b.triangle(p0, p1, r0);
        } else if (prev_radius == 0.0f) {
          b.triangle(p0, r0, r1);
        } else {
          b.quad(p0, p1, r1, r0);
        }
      }
    }
    prev = std::move(ring);
    prev_radius = pp.radius;
  }
}

// A flat disc at height y facing up or down.
void disc(Builder& b, float radius, float y, float facing) {
  // The sign of facing also settles the winding, since triangle() follows this normal. The rim has
  // its own vertices so that a cylinder's edge stays sharp instead of blending with the side.
  const glm::vec3 n{0.0f, facing, 0.0f};
  const auto centre = b.vertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
  std::vector<std::uint32_t> rim;
  for (int s = 0; s <= ring_segments; ++s) {
    const float a = static_cast<float>(s) / ring_segments * two_pi;
    const glm::vec2 d{std::sin(a), std::cos(a)};
    // Maps the disc onto the circle inscribed in the texture: at s = 0, d is (0, 1) and the uv is
    // (0.5, 1).
    rim.push_back(b.vertex({d.x * radius, y, d.y * radius}, n, d * 0.5f + 0.5f));
  }
  for (int s = 0; s < ring_segments; ++s) b.triangle(centre, rim[s], rim[s + 1]);
}

// Rings of a hemisphere centred at cy, from the bottom of the shape upwards; up = +1 caps the top.
// The pole ring has radius 0 exactly, which lathe() turns into a fan.
void hemisphere_profile(std::vector<ProfilePoint>& out, float radius, float cy, float up) {
  constexpr int steps = 6;
  for (int i = 0; i <= steps; ++i) {
    // A bottom half runs from pole to equator and a top half from equator to pole, so heights rise
    // in both and the two can be joined into one profile.
    const int k = up > 0.0f ? i : steps - i;  // k = 0 at the equator, steps at the pole
    const float t = static_cast<float>(k) / steps * std::numbers::pi_v<float> * 0.5f;
    // The cosine of a float half pi is not quite 0, so the pole's radius is set outright. Steps
    // are 15 degrees: for radius 0.5, k = 2 gives a ring of radius 0.433, 0.25 away from cy.
    const float r = k == steps ? 0.0f : radius * std::cos(t);
    out.push_back({r, cy + up * radius * std::sin(t), {std::cos(t), up * std::sin(t)}, 0.0f});
  }
}

void set_v_by_height(std::vector<ProfilePoint>& profile, float bottom, float top) {
  for (auto& p : profile) p.v = (p.y - bottom) / (top - bottom);
}

MeshData make_cube() {
  Builder b;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n{0.0f};
      n[axis] = sign;
      // Two in-plane axes; uv runs along them.
      glm::vec3 s{0.0f}, t{0.0f};
      // Cycles through the other two axes: the X faces run u along Y and v along Z. Each face gets
      // four vertices of its own, 24 in all, so the normals stay flat.
      s[(axis + 1) % 3] = 1.0f;
      t[(axis + 2) % 3] = 1.0f;
      std::array<std::uint32_t, 4> c{};
      const std::array<glm::vec2, 4> corners{glm::vec2{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int i = 0; i < 4; ++i) {
        const glm::vec2 uv = corners[i];
        c[i] = b.vertex(n * 0.5f + s * (uv.x - 0.5f) + t * (uv.y - 0.5f), n, uv);
      }
      b.quad(c[0], c[1], c[2], c[3]);
    }
  }
  return b.take();
}

MeshData make_sphere() {
  Builder b;
  std::vector<ProfilePoint> profile;
  hemisphere_profile(profile, 0.5f, 0.0f, -1.0f);
  hemisphere_profile(profile, 0.5f, 0.0f, 1.0f);
  // The two halves both produced the equator ring; keep one.
  profile.erase(profile.begin() + profile.size() / 2);
  set_v_by_height(profile, -0.5f, 0.5f);
  lathe(b, profile);
  return b.take();
}

MeshData make_capsule() {
  Builder b;
  std::vector<ProfilePoint> profile;
  hemisphere_profile(profile, 0.5f, -0.5f, -1.0f);
  // The two equators lie at y = -0.5 and 0.5, so both are kept: the band lathe() puts between them
  // is the straight side.
  hemisphere_profile(profile, 0.5f, 0.5f, 1.0f);
  set_v_by_height(profile, -1.0f, 1.0f);
  lathe(b, profile);
  return b.take();
}

MeshData make_cylinder() {
  Builder b;
  lathe(b, {{0.5f, -1.0f, {1.0f, 0.0f}, 0.0f}, {0.5f, 1.0f, {1.0f, 0.0f}, 1.0f}});
  disc(b, 0.5f, -1.0f, -1.0f);
  disc(b, 0.5f, 1.0f, 1.0f);
  return b.take();
}

MeshData make_plane() {
  Builder b;
  constexpr int cells = 10;
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      const glm::vec2 uv{static_cast<float>(x) / cells, static_cast<float>(z) / cells};
      b.vertex({uv.x * 10.0f - 5.0f, 0.0f, uv.y * 10.0f - 5.0f}, {0.0f, 1.0f, 0.0f}, uv);
    }
  }
  // Must match the order of the loops above, x fastest with 11 vertices a row: at(2, 1) is 13.
  const auto at = [](int x, int z) { return static_cast<std::uint32_t>(z * (cells + 1) + x); };
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) b.quad(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
  return b.take();
}

MeshData make_quad() {
  Builder b;
  const glm::vec3 n{0.0f, 0.0f, -1.0f};
  std::array<std::uint32_t, 4> c{};
  const std::array<glm::vec2, 4> corners{glm::vec2{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i)
    c[i] = b.vertex({corners[i].x - 0.5f, corners[i].y - 0.5f, 0.0f}, n, corners[i]);
  b.quad(c[0], c[1], c[2], c[3]);
  return b.take();
}

// Indexed by enum value, so the order must follow PrimitiveMesh. Entries must be lower case,
// because the lookup lowers only the name it is given.
constexpr std::array<std::string_view, primitive_mesh_count> names{"cube",     "sphere", "capsule",
                                                                   "cylinder", "plane",  "quad"};

}  // namespace

MeshData make_primitive(PrimitiveMesh kind) {
  switch (kind) {
    case PrimitiveMesh::cube:
      return make_cube();
    case PrimitiveMesh::sphere:
      return make_sphere();
    case PrimitiveMesh::capsule:
      return make_capsule();
    case PrimitiveMesh::cylinder:
      return make_cylinder();
    case PrimitiveMesh::plane:
      return make_plane();
    case PrimitiveMesh::quad:
      return make_quad();
  }
  // Reached only by a value outside the enum; mesh_problem() reports the empty mesh as having no
  // vertices.
  return {};
}

std::string_view primitive_name(PrimitiveMesh kind) {
  return names[static_cast<std::size_t>(kind)];
}

std::optional<PrimitiveMesh> primitive_from_name(std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (std::ranges::equal(name, names[i],
                           [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
      return static_cast<PrimitiveMesh>(i);
  }
  return std::nullopt;
}

Bounds mesh_bounds(const MeshData& mesh) {
  if (mesh.positions.empty()) return {};
  // Starts from a real vertex, not from zero, so a mesh lying between x = 2 and x = 5 does not
  // have its bounds stretched to the origin.
  Bounds b{mesh.positions.front(), mesh.positions.front()};
  for (const auto& p : mesh.positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

// Reports the first problem found. The views refer to string literals, so they stay valid after
// the mesh is gone.
std::string_view mesh_problem(const MeshData& mesh) {
  const auto n = mesh.positions.size();
  if (n == 0) return "no vertices";
  if (mesh.normals.size() != n || mesh.uvs.size() != n) return "attribute counts differ";
  if (mesh.indices.empty() || mesh.indices.size() % 3 != 0)
    return "index count is not a positive multiple of 3";
  for (auto i : mesh.indices)
    if (i >= n) return "index out of range";
  return {};
}

}  // namespace engine
