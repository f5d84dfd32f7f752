#pragma once
// Built-in meshes, sized as game developers expect: cube of side 1, sphere of radius 0.5, capsule and
// cylinder of radius 0.5 and height 2 along Y, a 10x10 ground plane facing +Y and a 1x1 quad facing -Z.
// Triangles wind so that cross(b - a, c - a) points along the outward normal, i.e. clockwise when
// seen from the front in our left-handed world.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;  // triangle list
};

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

enum class PrimitiveMesh : std::uint8_t { cube, sphere, capsule, cylinder, plane, quad };
inline constexpr int primitive_mesh_count = 6;

MeshData make_primitive(PrimitiveMesh kind);

// Lower-case name ("cube", ...); lookup ignores case so "Cube" from scene data works too.
std::string_view primitive_name(PrimitiveMesh kind);
std::optional<PrimitiveMesh> primitive_from_name(std::string_view name);

// Axis-aligned bounds of the positions; zero bounds for an empty mesh.
Bounds mesh_bounds(const MeshData& mesh);

// Empty when the mesh is drawable; otherwise a short reason (attribute sizes differ, index out of
// range, index count not a multiple of 3).
std::string_view mesh_problem(const MeshData& mesh);

}  // namespace engine
