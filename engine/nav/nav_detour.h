#pragma once
// Module-private glue between the public nav types and Detour: owning handles, the mesh's internals
// and conversions. Not part of the public contract.
#include <memory>

#include <glm/vec3.hpp>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/nav/nav_mesh.h"

namespace engine::nav_detail {

struct NavMeshDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct NavQueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;
using NavQueryPtr = std::unique_ptr<dtNavMeshQuery, NavQueryDeleter>;
using CrowdPtr = std::unique_ptr<dtCrowd, CrowdDeleter>;

inline const float* ptr(const glm::vec3& v) {
  return &v.x;
}
inline float* ptr(glm::vec3& v) {
  return &v.x;
}
inline glm::vec3 vec(const float* p) {
  return {p[0], p[1], p[2]};
}

// Search box used to snap query points onto the mesh.
inline constexpr glm::vec3 kSnapHalfExtents{2.0f, 4.0f, 2.0f};

// Longest polygon corridor a single query follows.
inline constexpr int kMaxPathPolys = 2048;

}  // namespace engine::nav_detail

namespace engine {

struct NavMesh::Impl {
  nav_detail::NavMeshPtr mesh;    // null for an empty mesh
  nav_detail::NavQueryPtr query;  // scratch state for the const queries
  dtQueryFilter filter;
};

}  // namespace engine
