/*
 * Checks the geometry of the built-in meshes and the lookup between their names and kinds. The
 * parameterised suite builds each listed shape through make_primitive and tests bounds, unit
 * normals, texture coordinates, winding and outward normals against one PrimitiveCase. The plain
 * tests then pin facing directions, cube counts, name parsing and the messages mesh_problem gives
 * for damaged data.
 */
#include "engine/render/primitives.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

namespace engine {
namespace {

struct PrimitiveCase {
  PrimitiveMesh kind;
  glm::vec3 min, max;
  // False for the plane and the quad, which have no inside; it switches off the outward-normal
  // check.
  bool closed = true;
};

class PrimitiveShape : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveShape, HasExpectedBoundsAndIsWellFormed) {
  const auto& c = GetParam();
  const MeshData mesh = make_primitive(c.kind);
  // An empty string means well formed. It is asserted first because a malformed mesh would make
  // the later measurements meaningless.
  ASSERT_EQ(mesh_problem(mesh), "");
  const Bounds b = mesh_bounds(mesh);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(b.min[i], c.min[i], 1e-5f) << primitive_name(c.kind) << " axis " << i;
    EXPECT_NEAR(b.max[i], c.max[i], 1e-5f) << primitive_name(c.kind) << " axis " << i;
  }
  for (const auto& n : mesh.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
  for (const auto& uv : mesh.uvs) {
    EXPECT_TRUE(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f);
  }
}

// Back-face culling relies on every triangle facing the way its normals say, and none being degenerate.
TEST_P(PrimitiveShape, TrianglesWindAlongTheirNormals) {
  const MeshData mesh = make_primitive(GetParam().kind);
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const auto a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    const glm::vec3 face =
        glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    // The cross product's length is twice the triangle's area. Asserting it is above zero also
    // keeps normalize below from dividing by zero.
    ASSERT_GT(glm::length(face), 1e-6f) << "degenerate triangle " << t / 3;
    const glm::vec3 n = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    // The sum of the corner normals gives their average direction. A cosine above 0.5 allows less
    // than 60 degrees between it and the face, which leaves room for smooth shading on curved
    // shapes but fails a reversed triangle, whose cosine is negative.
    ASSERT_GT(glm::dot(glm::normalize(face), glm::normalize(n)), 0.5f) << "triangle " << t / 3;
  }
}

// Normals point away from the centre on closed shapes, so lit sides are the outsides.
TEST_P(PrimitiveShape, NormalsPointOutwards) {
  const MeshData mesh = make_primitive(GetParam().kind);
  if (!GetParam().closed) return;  // flat shapes face one way; checked below
  for (std::size_t i = 0; i < mesh.positions.size(); ++i)
    ASSERT_GE(glm::dot(mesh.positions[i], mesh.normals[i]), 0.0f) << "vertex " << i;
}

// The last argument names each case after its primitive, so a failure shows the shape instead of
// an index. Names must stay unique and valid as test names.
INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveShape,
    testing::Values(PrimitiveCase{PrimitiveMesh::cube, glm::vec3{-0.5f}, glm::vec3{0.5f}},
                    PrimitiveCase{PrimitiveMesh::sphere, glm::vec3{-0.5f}, glm::vec3{0.5f}},
                    PrimitiveCase{PrimitiveMesh::capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
                    PrimitiveCase{PrimitiveMesh::cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
                    PrimitiveCase{PrimitiveMesh::plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false},
                    PrimitiveCase{PrimitiveMesh::quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false}),
    [](const auto& info) { return std::string(primitive_name(info.param.kind)); });

TEST(Primitives, FlatShapesFaceTheDocumentedWay) {
  for (const auto& n : make_primitive(PrimitiveMesh::plane).normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
  for (const auto& n : make_primitive(PrimitiveMesh::quad).normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
  const MeshData cube = make_primitive(PrimitiveMesh::cube);
  EXPECT_EQ(cube.positions.size(), 24u);  // hard edges: four corners per face
  // Six faces of two triangles: 6 * 2 * 3 = 36.
  EXPECT_EQ(cube.indices.size(), 36u);
}

TEST(Primitives, NamesRoundTripAndIgnoreCase) {
  // The cast relies on the enumerators running from 0 to primitive_mesh_count - 1 without gaps.
  for (int i = 0; i < primitive_mesh_count; ++i) {
    const auto kind = static_cast<PrimitiveMesh>(i);
    EXPECT_EQ(primitive_from_name(primitive_name(kind)), kind);
  }
  EXPECT_EQ(primitive_from_name("Capsule"), PrimitiveMesh::capsule);
  EXPECT_EQ(primitive_from_name("cubes"), std::nullopt);
  EXPECT_EQ(primitive_from_name(""), std::nullopt);
}

TEST(Primitives, MeshProblemNamesBrokenData) {
  MeshData m = make_primitive(PrimitiveMesh::quad);
  m.indices.back() = 99;
  EXPECT_EQ(mesh_problem(m), "index out of range");
  m = make_primitive(PrimitiveMesh::quad);
  // Leaves one texture coordinate fewer than there are positions.
  m.uvs.pop_back();
  EXPECT_EQ(mesh_problem(m), "attribute counts differ");
  m = make_primitive(PrimitiveMesh::quad);
  // The index count is no longer a multiple of three. Only the presence of a message is checked,
  // not its wording.
  m.indices.pop_back();
  EXPECT_NE(mesh_problem(m), "");
}

}  // namespace
}  // namespace engine
