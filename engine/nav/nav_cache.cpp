/*
 * Finds or makes the navigation mesh for a piece of geometry, using a hash of all bake inputs as
 * its identity. load() computes the key, tries the in-memory map, then the file named after the
 * key, and bakes only when both fail. Files carry a header with key, size and checksum that is
 * verified before the payload is deserialized. Whatever disk or a bake yields goes into memory
 * too, unless the mesh is empty.
 */
#include "engine/nav/nav_cache.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// Bump whenever the bake pipeline or the file layout changes, so old files stop matching.
constexpr std::uint64_t kBakeVersion = 1;
constexpr char kMagic[8] = {'S', 'K', 'Y', 'N', 'A', 'V', '\0', '\1'};

// Written and read as raw memory, so field order and sizes are the file format: 32 bytes with no
// padding, in the machine's own byte order. A change here calls for a new kBakeVersion.
struct FileHeader {
  char magic[8];
  std::uint64_t key;
  std::uint64_t payload_size;
  std::uint64_t payload_hash;
};

// A fast 64-bit mix over words; used for cache keys and file checksums, not for security.
class Hasher {
 public:
  // Mixes whole 8-byte words, then a final word with the 0 to 7 bytes left over and their count in
  // the top byte. For 11 bytes that is one full word and a tail of 3. The count keeps a tail of
  // one zero byte distinct from a tail of two.
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; n >= 8; p += 8, n -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      mix(w);
    }
    std::uint64_t tail = 0;
    if (n) std::memcpy(&tail, p, n);  // p may be null when n is 0
    mix(tail ^ (static_cast<std::uint64_t>(n) << 56));
  }
  // Hashes the bit pattern, not the numeric value, so 0.0f and -0.0f give different keys.
  void value(float f) { mix(std::bit_cast<std::uint32_t>(f)); }
  void value(std::uint64_t v) { mix(v); }
  // Works on a copy of the state and leaves h_ alone. The shifts and multiplications let every bit
  // of the state affect the whole result.
  std::uint64_t result() const {
    std::uint64_t h = h_;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
  }

 private:
  // Rotating and multiplying after each word makes the result depend on the order of the words.
  void mix(std::uint64_t w) {
    h_ ^= w * 0x9E3779B97F4A7C15ULL;
    h_ = std::rotl(h_, 31) * 0xBF58476D1CE4E5B9ULL;
  }
  std::uint64_t h_ = 0x2545F4914F6CDD1DULL;
};

std::uint64_t checksum(std::span<const std::byte> bytes) {
  Hasher h;
  h.bytes(bytes.data(), bytes.size());
  return h.result();
}

enum class ReadResult { missing, damaged, ok };

// Only a file that cannot be opened counts as missing, the normal case of a first bake; anything
// else that fails is damaged and gets a warning from load(). Use payload only on ok, since it is
// already filled when the checksum is compared.
ReadResult read_file(const std::filesystem::path& path, std::uint64_t key, std::vector<std::byte>& payload) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadResult::missing;
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return ReadResult::damaged;
  FileHeader header;
  if (raw.size() < sizeof header) return ReadResult::damaged;
  std::memcpy(&header, raw.data(), sizeof header);
  // The size test must come before the copy below, which trusts payload_size. Comparing the key
  // also rejects a file that was renamed to another key.
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.key != key ||
      header.payload_size != raw.size() - sizeof header)
    return ReadResult::damaged;
  const auto* first = reinterpret_cast<const std::byte*>(raw.data() + sizeof header);
  payload.assign(first, first + header.payload_size);
  if (checksum(payload) != header.payload_hash) return ReadResult::damaged;
  return ReadResult::ok;
}

// Writes beside the target and renames, so a crash mid-write never leaves a half file under the key.
bool write_file(const std::filesystem::path& path, std::uint64_t key, std::span<const std::byte> payload) {
  std::error_code ec;
  // An error here is not examined, because a missing folder makes opening the stream below fail.
  std::filesystem::create_directories(path.parent_path(), ec);
  FileHeader header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.key = key;
  header.payload_size = payload.size();
  header.payload_hash = checksum(payload);
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    // The inner scope closes the stream, and so flushes it, before the file is renamed.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
    if (!out) return false;
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) std::filesystem::remove(tmp, ec);
  return !ec;
}

}  // namespace

NavMeshCache::NavMeshCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path NavMeshCache::file_for(std::uint64_t key) const {
  char name[32];
  // Pads to 16 hex digits, so key 0x2a becomes 000000000000002a.nav; with the terminator that
  // takes 21 of the 32 characters.
  std::snprintf(name, sizeof name, "%016llx.nav", static_cast<unsigned long long>(key));
  return folder_ / name;
}

std::uint64_t NavMeshCache::key(const NavGeometry& g, const NavBuildSettings& s) {
  Hasher h;
  h.value(kBakeVersion);
  // Every setting that influences the bake has to be listed: one left out could change without
  // changing the key, and the old mesh would be served.
  for (float f : {s.cell_size, s.cell_height, s.agent_radius, s.agent_height, s.agent_max_climb,
                  s.agent_max_slope, s.region_min_size, s.region_merge_size, s.edge_max_length,
                  s.edge_max_error, s.detail_sample_distance, s.detail_sample_max_error})
    h.value(f);
  // Each array is preceded by its length, so that data moving from the end of one array to the
  // start of the next still changes the key.
  h.value(static_cast<std::uint64_t>(g.vertices.size()));
  h.bytes(g.vertices.data(), g.vertices.size() * sizeof(glm::vec3));
  h.value(static_cast<std::uint64_t>(g.indices.size()));
  h.bytes(g.indices.data(), g.indices.size() * sizeof(std::uint32_t));
  // Packs the flags eight to a byte, rounding up: 10 flags take (10 + 7) / 8 = 2 bytes, and flag 9
  // is bit 1 of byte 1.
  std::vector<unsigned char> flags((g.not_walkable.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < g.not_walkable.size(); ++i)
    if (g.not_walkable[i]) flags[i / 8] |= static_cast<unsigned char>(1u << (i % 8));
  h.value(static_cast<std::uint64_t>(g.not_walkable.size()));
  h.bytes(flags.data(), flags.size());
  return h.result();
}

NavMeshLoad NavMeshCache::load(const NavGeometry& geometry, const NavBuildSettings& settings, Log& log) {
  const std::uint64_t k = key(geometry, settings);
  // Callers with equal inputs share one mesh object, not copies of it.
  if (auto it = memory_.find(k); it != memory_.end()) return {it->second, NavMeshSource::memory};

  const std::filesystem::path path = folder_.empty() ? std::filesystem::path() : file_for(k);
  if (!path.empty()) {
    std::vector<std::byte> payload;
    const ReadResult r = read_file(path, k, payload);
    if (r == ReadResult::ok) {
      Log quiet;  // a rejection is reported below as the file being damaged
      // A file that passes its checksum but yields no mesh, or an empty one, falls through to the
      // warning and a fresh bake.
      if (auto mesh = NavMesh::deserialize(payload, quiet); mesh && !mesh->empty()) {
        memory_[k] = mesh;
        return {mesh, NavMeshSource::disk};
      }
    }
    if (r != ReadResult::missing) log.warning("nav cache file " + path.string() + " is damaged; rebaking");
  }

  auto mesh = NavMesh::bake(geometry, settings, log);
  if (mesh->empty()) return {mesh, NavMeshSource::baked};
  // Remembered before the write, so a failed write costs a warning and this run still has the
  // mesh.
  memory_[k] = mesh;
  if (!path.empty() && !write_file(path, k, mesh->serialize()))
    log.warning("nav cache file " + path.string() + " could not be written");
  return {mesh, NavMeshSource::baked};
}

// A variable that is set but empty counts as unset. The empty path returned last makes
// NavMeshCache work in memory only.
std::filesystem::path default_nav_cache_folder() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "skymarksman" / "nav";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".cache" / "skymarksman" / "nav";
  return {};
}

}  // namespace engine
