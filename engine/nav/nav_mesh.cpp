/*
 * Turns triangle geometry into a single-tile Detour mesh, saves and restores that tile as bytes,
 * and answers position, path and ray queries on it. Baking voxelises the triangles with Recast,
 * shrinks the walkable area by the agent radius, and traces it into polygons that Detour packs
 * into one block; that block is also what serialize() copies out. Baking and loading meet in
 * make_impl, which sets up mesh and query together, so empty() covers both. A failed bake gives an
 * empty mesh, whereas rejected bytes give a null pointer. The const queries share one Detour query
 * object with scratch state, so they must not overlap on the same mesh.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtx/norm.hpp>

#include "engine/nav/nav_detour.h"

namespace engine {

using nav_detail::ptr;
using nav_detail::vec;

namespace {

struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
// Tile blocks come from Detour's allocator and must go back through dtFree, not delete.
struct DetourDataDeleter {
  void operator()(unsigned char* p) const { dtFree(p); }
};
using DetourData = std::unique_ptr<unsigned char, DetourDataDeleter>;

// Keeps Recast's first error so a failed bake can say why in its one log line.
class BuildContext : public rcContext {
 public:
  // Logging is switched on so that doLog gets called, while timers are not needed.
  BuildContext() : rcContext(true) { enableTimer(false); }
  const std::string& first_error() const { return first_error_; }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // A failing stage can be followed by further errors, and the first is closest to the cause.
    // The length is given, so the message is copied by it.
    if (category == RC_LOG_ERROR && first_error_.empty()) first_error_.assign(msg, static_cast<size_t>(len));
  }

 private:
  std::string first_error_;
};

// The sizes Detour expects for a tile block with this header; a block whose length differs is not ours.
std::size_t expected_tile_size(const dtMeshHeader& h) {
  // Detour pads each section to four bytes, so a section of 13 bytes takes 16. Each section is
  // rounded separately, as rounding the sum once would give a different total.
  auto align4 = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
  // A negative count would turn into a huge size here, so deserialize() rules those out before
  // calling.
  auto count = [](int n) { return static_cast<std::size_t>(n); };
  return align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3 * count(h.vertCount)) +
         align4(sizeof(dtPoly) * count(h.polyCount)) + align4(sizeof(dtLink) * count(h.maxLinkCount)) +
         align4(sizeof(dtPolyDetail) * count(h.detailMeshCount)) +
         align4(sizeof(float) * 3 * count(h.detailVertCount)) + align4(4 * count(h.detailTriCount)) +
         align4(sizeof(dtBVNode) * count(h.bvNodeCount)) +
         align4(sizeof(dtOffMeshConnection) * count(h.offMeshConCount));
}

// Returns the first problem found, or an empty string when the input can be baked. Passing also
// proves that there is at least one vertex, since an index exists and is in range, and bake()
// relies on that when it takes the first vertex.
std::string validate(const NavGeometry& g, const NavBuildSettings& s) {
  // The comparisons are negated so that NaN fails them too. Radius and climb may be zero, but the
  // cell sizes divide other values and may not.
  if (!(s.cell_size > 0.0f) || !(s.cell_height > 0.0f) || !(s.agent_height > 0.0f) ||
      !(s.agent_radius >= 0.0f) || !(s.agent_max_climb >= 0.0f))
    return "cell sizes and agent height must be positive";
  if (g.indices.size() % 3 != 0) return "index count is not a multiple of three";
  if (g.indices.empty()) return "no triangles";
  for (std::uint32_t i : g.indices)
    if (i >= g.vertices.size()) return "triangle index " + std::to_string(i) + " out of range";
  for (const glm::vec3& v : g.vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "non-finite vertex";
  return {};
}

}  // namespace

float NavPath::length() const {
  float total = 0.0f;
  // Starting at 1 makes a path with no corners or a single one measure zero, without an unsigned
  // underflow.
  for (std::size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
  return total;
}

void NavGeometry::add_mesh(std::span<const glm::vec3> mesh_vertices,
                           std::span<const std::uint32_t> mesh_indices, const glm::vec3& position,
                           const glm::quat& rotation, const glm::vec3& scale, bool walkable) {
  assert(mesh_indices.size() % 3 == 0);
  // Must be read before the vertices are appended, because the incoming indices count from this
  // mesh's own first vertex.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  // Scales first, then rotates, then moves, so the scale acts along the mesh's own axes.
  for (const glm::vec3& v : mesh_vertices) vertices.push_back(position + rotation * (v * scale));
  for (std::uint32_t i : mesh_indices) indices.push_back(base + i);
  const std::size_t tris = mesh_indices.size() / 3;
  // The flags stay empty until the first blocked mesh, which saves memory in the usual case. From
  // then on they must match the triangle count. Adding a blocked quad after a walkable box of 12
  // triangles first fills 12 entries with false, then extends to 14 with true.
  if (!walkable || !not_walkable.empty()) {
    not_walkable.resize(triangle_count() - tris, false);
    not_walkable.resize(triangle_count(), !walkable);
  }
}

void NavGeometry::add_box(const glm::vec3& center, const glm::vec3& half_extents, const glm::quat& rotation,
                          bool walkable) {
  // A cube from -1 to 1, so passing the half extents as scale gives the final size. With a centre
  // height of 1 and a half height of 1 the box spans 0 to 2.
  static constexpr glm::vec3 corners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                           {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  static constexpr std::uint32_t faces[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                              3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
  add_mesh(corners, faces, center, rotation, half_extents, walkable);
}

void NavGeometry::add_quad(float min_x, float min_z, float max_x, float max_z, float y, bool walkable) {
  // The corner order makes both triangles face up, towards +Y.
  const glm::vec3 quad[4] = {{min_x, y, min_z}, {min_x, y, max_z}, {max_x, y, max_z}, {max_x, y, min_z}};
  static constexpr std::uint32_t tris[6] = {0, 1, 2, 0, 2, 3};
  add_mesh(quad, tris, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), glm::vec3(1.0f), walkable);
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

namespace {

// Wraps baked or loaded Detour data (ownership passes to the mesh). Null data makes an empty mesh.
std::unique_ptr<NavMesh::Impl> make_impl(DetourData data, int size) {
  auto impl = std::make_unique<NavMesh::Impl>();
  // A null mesh and query together are what empty() stands for, so this is a valid result, unlike
  // the null returned on failure.
  if (!data) return impl;
  nav_detail::NavMeshPtr mesh(dtAllocNavMesh());
  nav_detail::NavQueryPtr query(dtAllocNavMeshQuery());
  if (!mesh || !query) return nullptr;
  if (dtStatusFailed(mesh->init(data.get(), size, DT_TILE_FREE_DATA))) return nullptr;
  // Ownership moves only after init has succeeded. Releasing earlier would leak the block on
  // failure, and not releasing would free it twice.
  data.release();  // the mesh frees it now
  // The second argument bounds the nodes a search may visit. A search that runs out ends at the
  // best polygon found so far, which find_path reports as partial.
  if (dtStatusFailed(query->init(mesh.get(), 4096))) return nullptr;
  impl->mesh = std::move(mesh);
  impl->query = std::move(query);
  return impl;
}

}  // namespace

std::shared_ptr<NavMesh> NavMesh::bake(const NavGeometry& geometry, const NavBuildSettings& s, Log& log) {
  assert(geometry.not_walkable.empty() || geometry.not_walkable.size() == geometry.triangle_count());
  const auto empty = [] { return std::shared_ptr<NavMesh>(new NavMesh(std::make_unique<Impl>())); };
  const auto fail = [&](const std::string& why) {
    log.error("navmesh bake failed: " + why);
    return empty();
  };
  if (std::string why = validate(geometry, s); !why.empty()) return fail(why);

  // The vertex array is handed to Recast as a flat run of floats, which works only if the vectors
  // have no padding.
  static_assert(sizeof(glm::vec3) == 3 * sizeof(float));
  const float* verts = ptr(geometry.vertices.front());
  const int nverts = static_cast<int>(geometry.vertices.size());
  const int ntris = static_cast<int>(geometry.triangle_count());

  rcConfig cfg{};
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.agent_max_slope;
  // World sizes become whole cells, rounded against the agent: height and radius up, climb down.
  // With a cell height of 0.2, a height of 1.9 needs 10 cells and a climb of 0.5 allows 2. With a
  // cell size of 0.3, a radius of 0.5 becomes 2 cells.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / s.cell_height));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / s.cell_height));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
  cfg.maxEdgeLen = static_cast<int>(s.edge_max_length / s.cell_size);
  cfg.maxSimplificationError = s.edge_max_error;
  // The settings give the side of a square in cells while Recast wants an area, so a size of 8
  // drops isolated regions under 64 cells.
  cfg.minRegionArea = static_cast<int>(s.region_min_size * s.region_min_size);
  cfg.mergeRegionArea = static_cast<int>(s.region_merge_size * s.region_merge_size);
  // Detour's own limit per polygon; it refuses to build a tile from larger ones.
  cfg.maxVertsPerPoly = 6;
  // Recast accepts either 0, which turns height sampling off, or at least 0.9 cells, so smaller
  // values count as off.
  cfg.detailSampleDist = s.detail_sample_distance < 0.9f ? 0.0f : s.cell_size * s.detail_sample_distance;
  cfg.detailSampleMaxError = s.cell_height * s.detail_sample_max_error;
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Beyond this the single-tile voxel grid costs gigabytes; such worlds need tiling.
  constexpr long kMaxCells = 4096L * 4096L;
  // Widened before multiplying so that the product is not computed in int. At a cell size of 0.3
  // the limit is a square of about 1228 metres a side.
  if (static_cast<long>(cfg.width) * cfg.height > kMaxCells)
    return fail("environment too large (" + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                " cells)");

  // Walkability by slope alone, ignoring winding: collider and render meshes do not agree on it.
  const float min_up = std::cos(glm::radians(s.agent_max_slope));
  // Triangles start out as not walkable and are still rasterised that way, so walls and blocked
  // meshes take up space as obstacles.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
  for (int t = 0; t < ntris; ++t) {
    if (!geometry.not_walkable.empty() && geometry.not_walkable[static_cast<size_t>(t)]) continue;
    const glm::vec3& a = geometry.vertices[geometry.indices[3 * t]];
    const glm::vec3& b = geometry.vertices[geometry.indices[3 * t + 1]];
    const glm::vec3& c = geometry.vertices[geometry.indices[3 * t + 2]];
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // Compares the vertical part of the unit normal with the cosine of the steepest slope. At a
    // limit of 45 degrees the threshold is about 0.707, so a 30 degree ramp at 0.866 passes. The
    // length test skips degenerate triangles, whose normal cannot be divided out.
    if (len > 1e-12f && std::abs(n.y) / len >= min_up) areas[static_cast<size_t>(t)] = RC_WALKABLE_AREA;
  }
  // Recast takes signed indices, so they are copied into a separate array.
  std::vector<int> tris(geometry.indices.begin(), geometry.indices.end());

  BuildContext ctx;
  const auto recast_fail = [&](const char* stage) {
    return fail(std::string(stage) + (ctx.first_error().empty() ? "" : ": " + ctx.first_error()));
  };

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return recast_fail("heightfield");
  if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb))
    return recast_fail("rasterise");
  // The order of these filters matters. The first lets agents step onto low obstacles such as
  // kerbs, the second then removes spans beside drops deeper than the climb, and the third removes
  // those without enough headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return recast_fail("compact heightfield");
  // The compact field holds what the later stages need, so the large voxel grid is freed before
  // they allocate.
  solid.reset();
  // Pulls the walkable area back from walls and edges by the agent radius, so that later queries
  // can treat the agent as a point. It has to happen before regions are built from that area.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return recast_fail("erode");
  // Watershed regions give the cleanest polygons for a single-tile mesh.
  if (!rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return recast_fail("regions");

  std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return recast_fail("contours");
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return recast_fail("polygons");
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  // Adds height detail, as the polygons alone are flat approximations. It samples the compact
  // field, which therefore has to live until here.
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return recast_fail("detail mesh");
  // Every stage can succeed and still leave nothing to stand on, for instance when all slopes are
  // too steep. Checking here gives a clear reason instead of a generic Detour failure.
  if (pmesh->npolys == 0) return fail("no walkable area");

  // Detour's default filter skips polygons without flags.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;

  // The pointers are borrowed from pmesh and dmesh, which must outlive dtCreateNavMeshData; that
  // call copies them into the new block. Fields left at zero mean no off-mesh connections.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike the cell counts of the same names in cfg.
  params.walkableHeight = s.agent_height;
  params.walkableRadius = s.agent_radius;
  params.walkableClimb = s.agent_max_climb;
  dtVcopy(params.bmin, pmesh->bmin);
  dtVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* raw = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &raw, &size)) return fail("detour data (mesh too large?)");
  // Takes ownership of the raw block at once, so it is freed even if the setup fails.
  auto impl = make_impl(DetourData(raw), size);
  if (!impl) return fail("detour init");
  return std::shared_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

std::shared_ptr<NavMesh> NavMesh::deserialize(std::span<const std::byte> bytes, Log& log) {
  const auto reject = [&](const char* why) {
    log.error(std::string("navmesh data rejected: ") + why);
    return std::shared_ptr<NavMesh>();
  };
  // Mirrors serialize(), which writes an empty mesh as no bytes at all. This is why a header with
  // zero polygons is rejected further down.
  if (bytes.empty()) return std::shared_ptr<NavMesh>(new NavMesh(std::make_unique<Impl>()));
  dtMeshHeader header;
  if (bytes.size() < sizeof header) return reject("too short");
  // Copied out because the incoming bytes need not be aligned for the header type.
  std::memcpy(&header, bytes.data(), sizeof header);
  if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION)
    return reject("wrong magic or version");
  // The sign checks must come first, since the size calculation converts the counts to unsigned.
  if (header.vertCount < 0 || header.polyCount <= 0 || header.maxLinkCount < 0 ||
      header.detailMeshCount < 0 || header.detailVertCount < 0 || header.detailTriCount < 0 ||
      header.bvNodeCount < 0 || header.offMeshConCount < 0 || expected_tile_size(header) != bytes.size())
    return reject("sizes do not match");
  // The mesh takes over its block and later frees it with dtFree, so the caller's bytes are copied
  // into memory from Detour's allocator.
  DetourData data(static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM)));
  if (!data) return reject("out of memory");
  std::memcpy(data.get(), bytes.data(), bytes.size());
  auto impl = make_impl(std::move(data), static_cast<int>(bytes.size()));
  if (!impl) return reject("detour init");
  return std::shared_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

bool NavMesh::empty() const {
  return !impl_->mesh;
}

int NavMesh::polygon_count() const {
  if (empty()) return 0;
  const dtNavMesh& m = *impl_->mesh;
  // Baked and loaded meshes consist of exactly one tile, so index 0 is the entire mesh.
  const dtMeshTile* tile = m.getTile(0);
  return tile && tile->header ? tile->header->polyCount : 0;
}

std::vector<std::byte> NavMesh::serialize() const {
  if (empty()) return {};
  const dtNavMesh& m = *impl_->mesh;
  const dtMeshTile* tile = m.getTile(0);
  // The tile block is already in the layout deserialize() expects, header first, so a plain copy
  // is enough.
  const auto* first = reinterpret_cast<const std::byte*>(tile->data);
  return {first, first + tile->dataSize};
}

std::optional<glm::vec3> NavMesh::sample_position(const glm::vec3& point, float max_distance) const {
  if (empty() || !(max_distance > 0.0f)) return std::nullopt;
  const glm::vec3 half(max_distance);
  dtPolyRef ref = 0;
  glm::vec3 nearest;
  if (dtStatusFailed(
          impl_->query->findNearestPoly(ptr(point), ptr(half), &impl_->filter, &ref, ptr(nearest))) ||
      ref == 0)
    return std::nullopt;
  // The search covers a box, whose corners lie farther away than max_distance. With a limit of 2,
  // a point offset by 1.5 along two axes is inside the box but about 2.12 away, so it is turned
  // down.
  if (glm::distance2(nearest, point) > max_distance * max_distance) return std::nullopt;
  return nearest;
}

NavPath NavMesh::find_path(const glm::vec3& from, const glm::vec3& to) const {
  NavPath out;
  if (empty()) return out;
  const dtNavMeshQuery& q = *impl_->query;
  const dtQueryFilter* filter = &impl_->filter;
  dtPolyRef start_ref = 0, end_ref = 0;
  glm::vec3 start, end;
  // Both ends may lie off the mesh by up to 2 metres sideways and 4 vertically. If either finds no
  // polygon, the result is returned with no corners.
  q.findNearestPoly(ptr(from), ptr(nav_detail::kSnapHalfExtents), filter, &start_ref, ptr(start));
  q.findNearestPoly(ptr(to), ptr(nav_detail::kSnapHalfExtents), filter, &end_ref, ptr(end));
  if (!start_ref || !end_ref) return out;

  std::vector<dtPolyRef> polys(nav_detail::kMaxPathPolys);
  int npolys = 0;
  if (dtStatusFailed(q.findPath(start_ref, end_ref, ptr(start), ptr(end), filter, polys.data(), &npolys,
                                nav_detail::kMaxPathPolys)) ||
      npolys == 0)
    return out;
  out.status = NavPathStatus::complete;
  // The search returns the corridor to the polygon nearest the goal when it cannot get there, or
  // when the corridor outgrows the buffer. The path then ends at the point of that last polygon
  // closest to the goal.
  if (polys[static_cast<size_t>(npolys - 1)] != end_ref) {
    out.status = NavPathStatus::partial;
    glm::vec3 closest;
    q.closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], ptr(end), ptr(closest), nullptr);
    end = closest;
  }
  // Start, end and one turn per crossed polygon edge fit in this, so the corner list is not
  // truncated.
  const int max_corners = npolys + 2;
  std::vector<glm::vec3> corners(static_cast<size_t>(max_corners));
  int ncorners = 0;
  if (dtStatusFailed(q.findStraightPath(ptr(start), ptr(end), polys.data(), npolys, ptr(corners.front()),
                                        nullptr, nullptr, &ncorners, max_corners))) {
    out.status = NavPathStatus::invalid;
    return out;
  }
  // Detour reports how many corners it wrote, and the unused tail must go or length() would count
  // it.
  corners.resize(static_cast<size_t>(ncorners));
  out.corners = std::move(corners);
  return out;
}

std::optional<NavRaycastHit> NavMesh::raycast(const glm::vec3& start, const glm::vec3& end) const {
  if (empty()) return std::nullopt;
  const dtNavMeshQuery& q = *impl_->query;
  dtPolyRef start_ref = 0;
  glm::vec3 from;
  q.findNearestPoly(ptr(start), ptr(nav_detail::kSnapHalfExtents), &impl_->filter, &start_ref, ptr(from));
  // A start off the mesh is blocked where it stands.
  if (!start_ref) return NavRaycastHit{start, glm::vec3(0.0f), 0.0f};
  float t = 0.0f;
  glm::vec3 normal(0.0f);
  std::vector<dtPolyRef> polys(nav_detail::kMaxPathPolys);
  int npolys = 0;
  if (dtStatusFailed(q.raycast(start_ref, ptr(from), ptr(end), &impl_->filter, &t, ptr(normal), polys.data(),
                               &npolys, nav_detail::kMaxPathPolys)))
    return std::nullopt;
  // Detour leaves t at this value when the ray reaches its end without meeting an edge, so it must
  // be caught before t is used as a fraction.
  if (t == FLT_MAX) return std::nullopt;
  // The hit lies on the line from the snapped start, not the given one. From x = 0 to x = 10 with
  // t = 0.25 it is at x = 2.5. Height is interpolated along that line too and does not follow the
  // surface.
  return NavRaycastHit{from + (end - from) * t, normal, t};
}

}  // namespace engine
