// The generated battlefields on their real navigation mesh: every point a cover-seeking soldier is sent
// to lies within 1 m of the baked mesh (where it counts as arrived) and is reached from every enemy place
// it may be created on; and in the mission scene, an alarmed cover soldier runs to a firing point and
// fires from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "game/enemies/dest_positions.h"
#include "game/enemies/enemy_movement1.h"
#include "game/enemies/position_distributor.h"
#include "game/enemies/target_properties.h"
#include "game/mission/array_start_pos.h"
#include "game/mission/game_manager.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

constexpr int kLevels = 40;
constexpr int kCoverSoldier = 4;  // its number in the first enemies' list
constexpr float kArrival = 1.0f;

std::string env_name(int level) {
  return "env_level_" + std::string(level < 10 ? "0" : "") + std::to_string(level);
}

// Baked meshes go to a cache folder of this run's own.
std::filesystem::path nav_cache(const char* what) {
  auto dir = std::filesystem::temp_directory_path() / (std::string(what) + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  setenv("XDG_CACHE_HOME", dir.c_str(), 1);
  return dir;
}

engine::GameObject* tagged_child(engine::GameObject& root, const char* tag) {
  for (engine::GameObject* c : root.transform().children())
    if (c->tag() == tag) return c;
  return nullptr;
}

std::string at(engine::vec3 p) {
  return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) + ")";
}

class LevelCoverPoints : public ::testing::Test {
 protected:
  std::filesystem::path cache = nav_cache("sky_level_cover_");
  void TearDown() override { std::filesystem::remove_all(cache); }
};

TEST_F(LevelCoverPoints, EveryWanderFiringAndStepOutPointLiesOnTheMeshAndIsReachedFromEveryEnemyPlace) {
  int levels_with_cover = 0;
  for (int level = 1; level <= kLevels; ++level) {
    sky_test::WorldFixture f{game::register_game_types};
    f.install_systems();
    engine::GameObject* env = f.world.instantiate_template(env_name(level), {0, 0, 0}, engine::quat_identity);
    ASSERT_NE(env, nullptr) << level;
    f.step();
    const auto* start = env->get_component<game::array_start_pos>();
    ASSERT_NE(start, nullptr);
    const auto& elements = start->level_elements;
    if (std::find(elements.begin(), elements.end(), kCoverSoldier) == elements.end()) continue;
    ++levels_with_cover;
    const engine::NavMesh* mesh = env->get_component<engine::NavMeshSurface>()->nav_mesh();
    ASSERT_TRUE(mesh && !mesh->empty()) << level;

    std::vector<engine::vec3> points;
    engine::GameObject* wand = tagged_child(*env, "dest_wand");
    engine::GameObject* fire = tagged_child(*env, "dest_pos");
    ASSERT_TRUE(wand && fire) << level;
    for (const engine::ObjectRef& p : wand->get_component<game::position_distributor>()->wandering_pos)
      points.push_back(p.get()->transform().position());
    for (const engine::ObjectRef& p : fire->get_component<game::dest_positions>()->dest_pos) {
      points.push_back(p.get()->transform().position());
      const auto* props = p.get()->get_component<game::target_properties>();
      ASSERT_NE(props, nullptr) << level;
      if (props->is_pillar) points.push_back(props->pillar_new_destination.get()->transform().position());
    }
    std::vector<std::string> faults;
    for (engine::vec3 p : points) {
      const auto on = mesh->sample_position(p, kArrival);
      if (!on || glm::distance(*on, p) > kArrival) faults.push_back("off the mesh at " + at(p));
    }
    for (const engine::ObjectRef& place : start->array_enemy_pos) {
      const engine::vec3 from = place.get()->transform().position();
      for (engine::vec3 p : points) {
        const engine::NavPath path = mesh->find_path(from, p);
        if (path.status != engine::NavPathStatus::complete ||
            glm::distance(path.corners.back(), p) > kArrival)
          faults.push_back("no way from " + at(from) + " to " + at(p));
      }
    }
    EXPECT_EQ(faults, std::vector<std::string>{}) << "level " << level;
  }
  EXPECT_GT(levels_with_cover, 30);
}

// In the mission scene, with the other enemies out of the way: each cover soldier, once alarmed, runs to
// a firing point and completes firing-stand passes there.
class CoverSoldiersInTheMission : public ::testing::TestWithParam<int> {
 protected:
  std::filesystem::path cache = nav_cache("sky_mission_cover_");
  void TearDown() override {
    std::filesystem::remove_all(cache);
    game::GameManager::level_no = 0;
  }
};

TEST_P(CoverSoldiersInTheMission, AlarmedTheyRunToAFiringPointAndFireFromIt) {
  sky_test::WorldFixture f{game::register_game_types};
  f.install_systems();
  game::GameManager::level_no = GetParam();
  f.scenes.load_now("assult_scene");
  f.step(5);
  std::vector<game::enemy_movement1*> cover;
  for (engine::GameObject* s : f.world.find_all_with_tag("enemy_soldier")) {
    if (auto* m = s->get_component<game::enemy_movement1>())
      cover.push_back(m);
    else
      s->set_tag("dead_soldier");  // out of the count and the way: only the cover soldiers stay
  }
  ASSERT_FALSE(cover.empty());
  f.world.set_time_scale(1);  // past the start panel
  f.step();
  for (game::enemy_movement1* m : cover) f.world.send_message(m->game_object(), "start_shooting");
  std::vector<bool> fired(cover.size(), false);
  for (int frame = 0; frame < 90 * 60 && std::find(fired.begin(), fired.end(), false) != fired.end();
       ++frame) {
    f.step();
    for (size_t i = 0; i < cover.size(); ++i)
      fired[i] = fired[i] || cover[i]->fifteen_times > 0 || cover[i]->fifteen_times_pillar > 0;
  }
  for (size_t i = 0; i < cover.size(); ++i)
    EXPECT_TRUE(fired[i]) << "cover soldier " << i << " at " << at(cover[i]->transform().position())
                          << " heading for " << at(cover[i]->target_point_firing);
}

INSTANTIATE_TEST_SUITE_P(Levels, CoverSoldiersInTheMission, ::testing::Values(4, 11, 21, 31));

}  // namespace
