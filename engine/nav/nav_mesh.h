#pragma once
// Navigation mesh: baked once from an environment's static triangles, then queried for nearest points,
// paths and straight-line walkability. A mesh is immutable after baking and may be shared by several
// crowds; its query methods reuse one scratch search state, so use a mesh from one thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/log.h"

namespace engine {

// A triangle soup in world space (left-handed, +Y up). Triangle winding does not matter: a triangle is
// walkable when its slope is within the agent's limit, whichever way it faces.
struct NavGeometry {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
  // Empty, or one entry per triangle; true keeps that triangle solid but never walkable (roofs that
  // soldiers must not stand on, water surfaces...).
  std::vector<bool> not_walkable;

  std::size_t triangle_count() const { return indices.size() / 3; }

  // Appends a triangle mesh placed by position/rotation/scale.
  void add_mesh(std::span<const glm::vec3> mesh_vertices, std::span<const std::uint32_t> mesh_indices,
                const glm::vec3& position = glm::vec3(0.0f),
                const glm::quat& rotation = glm::quat(1, 0, 0, 0), const glm::vec3& scale = glm::vec3(1.0f),
                bool walkable = true);
  // Appends the twelve triangles of an oriented box.
  void add_box(const glm::vec3& center, const glm::vec3& half_extents,
               const glm::quat& rotation = glm::quat(1, 0, 0, 0), bool walkable = true);
  // Appends a flat horizontal rectangle (two triangles) spanning min..max in x and z at height y.
  void add_quad(float min_x, float min_z, float max_x, float max_z, float y, bool walkable = true);
};

// Voxelisation and agent limits. The defaults suit human-sized soldiers; larger agents (vehicles) can
// walk the same mesh but will clip corners by the difference in radius.
struct NavBuildSettings {
  float cell_size = 0.3f;                // horizontal voxel size, metres
  float cell_height = 0.2f;              // vertical voxel size, metres
  float agent_radius = 0.5f;             // walls are kept this far from the walkable area
  float agent_height = 2.0f;             // minimum clearance under overhangs
  float agent_max_climb = 0.4f;          // highest step that can be walked up
  float agent_max_slope = 45.0f;         // degrees
  float region_min_size = 8.0f;          // cells; smaller isolated patches are dropped
  float region_merge_size = 20.0f;       // cells; smaller regions merge into neighbours
  float edge_max_length = 12.0f;         // metres; longer outline edges are split
  float edge_max_error = 1.3f;           // cells; outline simplification tolerance
  float detail_sample_distance = 6.0f;   // cells; height detail sampling step (below 0.9 disables)
  float detail_sample_max_error = 1.0f;  // cells of height
};

enum class NavPathStatus { none, partial, complete, invalid };

struct NavPath {
  NavPathStatus status = NavPathStatus::invalid;
  std::vector<glm::vec3> corners;  // start point, turning points, end point (empty when invalid)
  float length() const;
};

struct NavRaycastHit {
  glm::vec3 position;  // where the ray left the walkable area
  glm::vec3 normal;    // horizontal normal of the edge that stopped it
  float fraction;      // 0..1 along start..end
};

class NavMesh {
 public:
  // Bakes a mesh. Bad or empty geometry, or geometry without walkable area, logs one line and yields an
  // empty mesh, on which every query answers "nothing there". Never returns null.
  static std::shared_ptr<NavMesh> bake(const NavGeometry& geometry, const NavBuildSettings& settings,
                                       Log& log);
  // Rebuilds a mesh from bytes made by serialize(). Bytes that are not a mesh of this format (too short,
  // wrong magic or version, sizes that do not add up) log one line and yield null. The content inside
  // a well-formed block is trusted, so callers must check integrity themselves (the cache does).
  static std::shared_ptr<NavMesh> deserialize(std::span<const std::byte> bytes, Log& log);

  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;
  ~NavMesh();

  bool empty() const;
  int polygon_count() const;
  std::vector<std::byte> serialize() const;  // empty for an empty mesh

  // Closest point on the mesh within max_distance of point.
  std::optional<glm::vec3> sample_position(const glm::vec3& point, float max_distance) const;
  // Shortest corner path. Both ends are first snapped to the mesh (within a few metres); a destination
  // that cannot be reached yields a partial path to the closest reachable point.
  NavPath find_path(const glm::vec3& from, const glm::vec3& to) const;
  // Walks a straight line over the mesh surface from start towards end; empty when nothing blocks it.
  std::optional<NavRaycastHit> raycast(const glm::vec3& start, const glm::vec3& end) const;

  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  explicit NavMesh(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
