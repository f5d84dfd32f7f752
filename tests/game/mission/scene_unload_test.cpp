// Leaving the mission for the menu leaves nothing of the mission in the world: its dormant level
// environments and the templates it loaded go with it. What is kept alive on purpose (singletons made on
// demand) is not the scene's and is left out of the count.
#include <gtest/gtest.h>

#include "game/mission/game_manager.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

struct SceneContent {
  size_t objects = 0;
  size_t components = 0;
  bool operator==(const SceneContent&) const = default;
};

SceneContent scene_content(const engine::World& world) {
  SceneContent kept;
  for (engine::GameObject* root : world.roots()) {
    if (!root->keep_alive()) continue;
    std::vector<const engine::GameObject*> stack{root};
    while (!stack.empty()) {
      const engine::GameObject* o = stack.back();
      stack.pop_back();
      ++kept.objects;
      kept.components += o->components().size();
      for (const engine::GameObject* c : o->transform().children()) stack.push_back(c);
    }
  }
  return {world.object_count() - kept.objects, world.component_count() - kept.components};
}

void PrintTo(const SceneContent& s, std::ostream* os) {
  *os << s.objects << " objects, " << s.components << " components";
}

TEST(SceneUnload, MenuAfterTheMissionHoldsWhatAFreshMenuHolds) {
  sky_test::WorldFixture f(game::register_game_types);
  f.install_systems();
  f.scenes.load_now("main_menu");
  f.step(3);
  const SceneContent fresh = scene_content(f.world);
  ASSERT_GT(fresh.components, 0u);

  game::GameManager::level_no = 1;
  f.scenes.load_now("assult_scene");
  f.step(3);
  ASSERT_NE(f.world.find_with_tag("env"), nullptr);
  ASSERT_GT(scene_content(f.world).components, fresh.components);

  f.scenes.load_now("main_menu");
  f.step(3);
  EXPECT_EQ(scene_content(f.world), fresh);
  EXPECT_EQ(f.world.find_with_tag("env"), nullptr);
}

}  // namespace
