/*
 * Bakes navigation meshes from small hand-made scenes and checks point sampling, path finding,
 * raycasts and serialization against distances worked out from the geometry. The fixture tests
 * share one mesh of the wall scene, baked once for the suite, and call nothing on it but queries
 * and serialize, so their order does not matter. The bake tests build their own geometry to cover
 * winding, the walkable flag and inputs that yield no mesh.
 */
#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include "tests/engine/nav/nav_scenes.h"

namespace engine {
namespace {

class NavMeshTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the fixture tests pay for one bake. The log is local and
  // dies here, while the mesh lives on.
  static void SetUpTestSuite() {
    Log log;
    mesh_ = NavMesh::bake(nav_test::wall_scene(), NavBuildSettings{}, log);
  }
  static void TearDownTestSuite() { mesh_.reset(); }
  static std::shared_ptr<NavMesh> mesh_;
};
std::shared_ptr<NavMesh> NavMeshTest::mesh_;

TEST_F(NavMeshTest, GroundIsWalkableButTheWallAndItsClearanceAreNot) {
  ASSERT_FALSE(mesh_->empty());
  auto ground = mesh_->sample_position({5.0f, 0.5f, -5.0f}, 1.0f);
  ASSERT_TRUE(ground);
  EXPECT_NEAR(ground->y, 0.0f, 0.3f);
  // Neither the wall's top nor the ground within an agent radius of it.
  EXPECT_FALSE(mesh_->sample_position({0.0f, 2.0f, 0.0f}, 0.6f));
  // The 0.6 m search reaches past the wall's 0.25 m half thickness, so the cleared strip beside
  // the wall is what leaves nothing to find.
  EXPECT_FALSE(mesh_->sample_position({0.0f, 0.0f, 0.0f}, 0.6f));
  // Too far above the ground for the radius asked.
  EXPECT_FALSE(mesh_->sample_position({5.0f, 3.0f, -5.0f}, 1.0f));
}

TEST_F(NavMeshTest, PathGoesAroundTheWallEnd) {
  // The ends face each other across the middle of the wall, so the route must bend at x = 8 or -8:
  // at least 2 * hypot(8, 6) = 20 m. One bend between start and goal makes three corners.
  const NavPath path = mesh_->find_path({0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 6.0f});
  ASSERT_EQ(path.status, NavPathStatus::complete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().z, -6.0f, 0.3f);
  EXPECT_NEAR(path.corners.back().z, 6.0f, 0.3f);
  // Straight through would be 12 m; around an end it is at least twice the hypotenuse to it.
  EXPECT_GT(path.length(), 2.0f * std::hypot(nav_test::kWallHalfLength, 6.0f) - 0.5f);
  for (std::size_t i = 1; i < path.corners.size(); ++i) {
    const glm::vec3 a = path.corners[i - 1], b = path.corners[i];
    // Skips segments that stay on one side of z = 0. The rest have ends of different sign, so the
    // divisor below cannot be zero.
    if ((a.z < 0.0f) == (b.z < 0.0f)) continue;
    // Fraction of the segment at which z reaches 0: from z = -2 to z = 6 it is -2 / -8 = 0.25. The
    // x at that point must lie beyond the wall's end.
    const float t = a.z / (a.z - b.z);
    EXPECT_GT(std::abs(a.x + (b.x - a.x) * t), nav_test::kWallHalfLength)
        << "segment " << i << " crosses the wall";
  }
}

TEST_F(NavMeshTest, UnreachableAndOffMeshTargets) {
  const NavPath island = mesh_->find_path({0.0f, 0.0f, -6.0f}, {33.0f, 0.0f, 0.0f});
  EXPECT_EQ(island.status, NavPathStatus::partial);
  ASSERT_FALSE(island.corners.empty());
  // The ground ends at x = 20 and the island starts at 30, so a partial path may lead no further
  // than the ground's edge.
  EXPECT_LE(island.corners.back().x, nav_test::kGroundHalf);

  const NavPath nowhere = mesh_->find_path({0.0f, 0.0f, -6.0f}, {500.0f, 0.0f, 500.0f});
  EXPECT_EQ(nowhere.status, NavPathStatus::invalid);
  EXPECT_TRUE(nowhere.corners.empty());
}

TEST_F(NavMeshTest, RaycastStopsAtTheWallAndPassesAlongIt) {
  auto hit = mesh_->raycast({0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 6.0f});
  ASSERT_TRUE(hit);
  // The ray ends at the mesh border, short of the wall's face at z = -0.25. A stop between z = -2
  // and -0.25 is 4 to 5.75 m along a 12 m ray, hence a fraction below 0.5.
  EXPECT_LT(hit->position.z, -nav_test::kWallHalfThickness);
  EXPECT_GT(hit->position.z, -2.0f);
  EXPECT_GT(hit->fraction, 0.0f);
  EXPECT_LT(hit->fraction, 0.5f);
  EXPECT_LT(hit->normal.z, -0.5f);
  EXPECT_FALSE(mesh_->raycast({-15.0f, 0.0f, -5.0f}, {15.0f, 0.0f, -5.0f}));
}

TEST_F(NavMeshTest, SerializedBytesRebuildTheSameMesh) {
  Log log;
  // Attached before the good load, so the count of two below also proves that a successful
  // deserialize logs nothing.
  LogCapture capture(log);
  auto copy = NavMesh::deserialize(mesh_->serialize(), log);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->polygon_count(), mesh_->polygon_count());
  const glm::vec3 a{0.0f, 0.0f, -6.0f}, b{0.0f, 0.0f, 6.0f};
  EXPECT_FLOAT_EQ(copy->find_path(a, b).length(), mesh_->find_path(a, b).length());

  std::vector<std::byte> bytes = mesh_->serialize();
  bytes.resize(bytes.size() / 2);
  EXPECT_FALSE(NavMesh::deserialize(bytes, log));
  bytes.assign(64, std::byte{0x5a});
  EXPECT_FALSE(NavMesh::deserialize(bytes, log));
  EXPECT_EQ(capture.lines().size(), 2u);
  // The count check above does not end the test, so the empty case is let through here to keep
  // front() off an empty vector.
  EXPECT_TRUE(capture.lines().empty() || capture.lines().front().starts_with("navmesh data rejected"));
}

TEST(NavMeshBake, WindingIsIgnoredAndNotWalkableTrianglesAreSkipped) {
  // Left half wound one way, right half the other and flagged not walkable.
  NavGeometry g;
  g.add_quad(-10.0f, -10.0f, 0.0f, 10.0f, 0.0f);
  const glm::vec3 right[4] = {{0, 0, -10}, {10, 0, -10}, {10, 0, 10}, {0, 0, 10}};
  const std::uint32_t flipped[6] = {0, 2, 1, 0, 3, 2};
  g.add_quad(0.0f, -10.0f, 10.0f, 10.0f, 0.0f, false);
  NavGeometry reversed;
  reversed.add_mesh(right, flipped);  // the same right half, wound the other way, walkable
  reversed.add_quad(-10.0f, -10.0f, 0.0f, 10.0f, 0.0f, false);

  Log log;
  // The two bakes mirror each other: each half is walkable in one geometry and flagged off in the
  // other.
  auto left_only = NavMesh::bake(g, NavBuildSettings{}, log);
  EXPECT_TRUE(left_only->sample_position({-5.0f, 0.0f, 0.0f}, 0.5f));
  EXPECT_FALSE(left_only->sample_position({5.0f, 0.0f, 0.0f}, 0.5f));
  auto right_only = NavMesh::bake(reversed, NavBuildSettings{}, log);
  EXPECT_FALSE(right_only->sample_position({-5.0f, 0.0f, 0.0f}, 0.5f));
  EXPECT_TRUE(right_only->sample_position({5.0f, 0.0f, 0.0f}, 0.5f));
}

TEST(NavMeshBake, BadGeometryLogsOneLineAndYieldsAnEmptyMesh) {
  NavGeometry bad_index;
  bad_index.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  bad_index.indices = {0, 1, 7};
  NavGeometry all_blocked;
  all_blocked.add_quad(-10.0f, -10.0f, 10.0f, 10.0f, 0.0f, false);
  NavGeometry too_steep;  // a 60 degree ramp
  // Rises 17.3 over a run of 10, and atan(1.73) is 60 degrees.
  too_steep.vertices = {{-10, 0, 0}, {10, 0, 0}, {10, 17.3f, 10}, {-10, 17.3f, 10}};
  too_steep.indices = {0, 1, 2, 0, 2, 3};
  const struct {
    const char* name;
    NavGeometry geometry;
  } cases[] = {
      {"empty", {}}, {"bad index", bad_index}, {"all not walkable", all_blocked}, {"too steep", too_steep}};

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh log for each case keeps the count of one line its own.
    Log log;
    LogCapture capture(log);
    auto mesh = NavMesh::bake(c.geometry, NavBuildSettings{}, log);
    // A failed bake still returns an object, so callers can query it without a null check and get
    // empty results.
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->empty());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.lines()[0].starts_with("navmesh bake failed: ")) << capture.lines()[0];
    EXPECT_FALSE(mesh->sample_position({0.0f, 0.0f, 0.0f}, 5.0f));
    EXPECT_EQ(mesh->find_path({0, 0, 0}, {1, 0, 1}).status, NavPathStatus::invalid);
    EXPECT_FALSE(mesh->raycast({0, 0, 0}, {1, 0, 1}));
    EXPECT_TRUE(mesh->serialize().empty());
  }
}

}  // namespace
}  // namespace engine
