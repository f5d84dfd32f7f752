#pragma once
// Baked meshes remembered by content: the key hashes the geometry and the build settings, so the same
// environment reloads without baking (from memory within a run, from disk across runs) and any edit to
// the geometry or settings bakes afresh.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

enum class NavMeshSource { baked, memory, disk };

struct NavMeshLoad {
  std::shared_ptr<NavMesh> mesh;  // never null; may be empty when baking failed
  NavMeshSource source = NavMeshSource::baked;
};

class NavMeshCache {
 public:
  // folder holds one file per key and is created on first write; an empty path keeps the cache in
  // memory only.
  explicit NavMeshCache(std::filesystem::path folder);

  // Memory first, then the folder, else bakes and stores the result in both. A damaged or unreadable
  // file logs one line and is replaced by a fresh bake. Failed (empty) bakes are not stored, so their
  // error is logged again on the next attempt.
  NavMeshLoad load(const NavGeometry& geometry, const NavBuildSettings& settings, Log& log);

  void clear_memory() { memory_.clear(); }
  std::filesystem::path file_for(std::uint64_t key) const;

  static std::uint64_t key(const NavGeometry& geometry, const NavBuildSettings& settings);

 private:
  std::filesystem::path folder_;
  std::unordered_map<std::uint64_t, std::shared_ptr<NavMesh>> memory_;
};

// $XDG_CACHE_HOME/skymarksman/nav, else ~/.cache/skymarksman/nav; empty when neither is known.
std::filesystem::path default_nav_cache_folder();

}  // namespace engine
