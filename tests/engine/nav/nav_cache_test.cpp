/*
 * Checks that a baked navigation mesh is served again from memory or from disk, and baked anew
 * when neither can serve it. Each test has a folder path of its own. A second NavMeshCache on that
 * path stands for a new run: it starts with no memory but finds the files. The source reported
 * with each load shows which level answered.
 */
#include "engine/nav/nav_cache.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>
#include <functional>

#include "tests/engine/nav/nav_scenes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class NavCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("sky_nav_" + std::to_string(::getpid()) + "_" + info->name());
    // The folder is not created again here, so if it exists later a cache wrote to it.
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  Log log_;
  NavGeometry scene_ = nav_test::wall_scene();
  NavBuildSettings settings_;
};

TEST_F(NavCacheTest, SecondLoadComesFromMemoryThenFromDiskInANewRun) {
  NavMeshCache cache(dir_);
  const NavMeshLoad first = cache.load(scene_, settings_, log_);
  EXPECT_EQ(first.source, NavMeshSource::baked);
  ASSERT_FALSE(first.mesh->empty());
  EXPECT_TRUE(fs::exists(cache.file_for(NavMeshCache::key(scene_, settings_))));

  const NavMeshLoad again = cache.load(scene_, settings_, log_);
  EXPECT_EQ(again.source, NavMeshSource::memory);
  // Compares pointers: a memory hit hands out the same mesh object, not an equal copy.
  EXPECT_EQ(again.mesh, first.mesh);

  NavMeshCache next_run(dir_);
  const NavMeshLoad loaded = next_run.load(scene_, settings_, log_);
  EXPECT_EQ(loaded.source, NavMeshSource::disk);
  EXPECT_EQ(loaded.mesh->polygon_count(), first.mesh->polygon_count());
  const glm::vec3 a{0.0f, 0.0f, -6.0f}, b{0.0f, 0.0f, 6.0f};
  EXPECT_FLOAT_EQ(loaded.mesh->find_path(a, b).length(), first.mesh->find_path(a, b).length());
}

TEST_F(NavCacheTest, KeyFollowsGeometryAndSettings) {
  const std::uint64_t base = NavMeshCache::key(scene_, settings_);
  // Geometry built separately with equal content must give the same key, or no later run would
  // find its file.
  EXPECT_EQ(NavMeshCache::key(nav_test::wall_scene(), NavBuildSettings{}), base);
  NavGeometry moved = scene_;
  moved.vertices.back().x += 0.001f;
  NavGeometry blocked = scene_;
  blocked.not_walkable.assign(blocked.triangle_count(), false);
  blocked.not_walkable.back() = true;
  NavBuildSettings wider = settings_;
  wider.agent_radius = 0.6f;
  EXPECT_NE(NavMeshCache::key(moved, settings_), base);
  EXPECT_NE(NavMeshCache::key(blocked, settings_), base);
  EXPECT_NE(NavMeshCache::key(scene_, wider), base);

  NavMeshCache cache(dir_);
  cache.load(scene_, settings_, log_);
  EXPECT_EQ(cache.load(scene_, wider, log_).source, NavMeshSource::baked);
}

TEST_F(NavCacheTest, DamagedFileIsRebakedWithOneLogLine) {
  const fs::path file = NavMeshCache(dir_).file_for(NavMeshCache::key(scene_, settings_));
  // The bit flip keeps the file's length, so a size check alone would not notice it.
  const std::function<void(std::string&)> damages[] = {
      [](std::string& s) { s.resize(s.size() / 2); },
      [](std::string& s) { s[s.size() - 40] ^= 0x10; },
      [](std::string& s) { s[0] = 'X'; },
      [](std::string& s) { s.clear(); },
  };
  for (std::size_t i = 0; i < std::size(damages); ++i) {
    SCOPED_TRACE(i);
    NavMeshCache(dir_).load(scene_, settings_, log_);
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    damages[i](bytes);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the next load reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    // Capturing starts after the good load, so only lines from the damaged one count.
    LogCapture capture(log_);
    const NavMeshLoad load = NavMeshCache(dir_).load(scene_, settings_, log_);
    EXPECT_EQ(load.source, NavMeshSource::baked);
    EXPECT_FALSE(load.mesh->empty());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], "nav cache file " + file.string() + " is damaged; rebaking");
    // The rebake replaced the file.
    EXPECT_EQ(NavMeshCache(dir_).load(scene_, settings_, log_).source, NavMeshSource::disk);
  }
}

TEST_F(NavCacheTest, MemoryOnlyCacheWritesNothing) {
  // Braces are needed: with parentheses this would declare a function. An empty path leaves the
  // cache without a folder.
  NavMeshCache cache{fs::path()};
  EXPECT_EQ(cache.load(scene_, settings_, log_).source, NavMeshSource::baked);
  EXPECT_EQ(cache.load(scene_, settings_, log_).source, NavMeshSource::memory);
  EXPECT_FALSE(fs::exists(dir_));
}

TEST_F(NavCacheTest, FailedBakesAreNotRemembered) {
  LogCapture capture(log_);
  NavMeshCache cache(dir_);
  const NavMeshLoad first = cache.load(NavGeometry{}, settings_, log_);
  EXPECT_TRUE(first.mesh->empty());
  // An empty mesh kept in memory would be reported as a memory load here. Each attempt must bake
  // and log its own line, hence two.
  EXPECT_EQ(cache.load(NavGeometry{}, settings_, log_).source, NavMeshSource::baked);
  EXPECT_EQ(capture.lines().size(), 2u);
  EXPECT_FALSE(fs::exists(dir_));
}

}  // namespace
}  // namespace engine
