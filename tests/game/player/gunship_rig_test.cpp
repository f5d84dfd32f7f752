// The gunship's rig in the shipped mission scene: the gunner looks out of the open door at the
// battlefield wherever the gunship flies, and the cabin never stands between the crosshair and what it
// hits, however far the aim is pushed; the head-shot caption clears itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets/button.h"
#include "game/common/hierarchy.h"
#include "game/mission/game_manager.h"
#include "game/player/gun.h"
#include "game/player/mouse_look.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

struct Box {
  const engine::GameObject* part;
  glm::mat4 to_local;  // into the unit cube the part's mesh fills
};

// Whether the ray from `from` along `dir` enters the unit cube centred on the origin.
bool ray_enters_unit_cube(engine::vec3 from, engine::vec3 dir) {
  float near_t = 0, far_t = 1e9f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(dir[i]) < 1e-9f) {
      if (std::abs(from[i]) > 0.5f) return false;
      continue;
    }
    float a = (-0.5f - from[i]) / dir[i], b = (0.5f - from[i]) / dir[i];
    if (a > b) std::swap(a, b);
    near_t = std::max(near_t, a);
    far_t = std::min(far_t, b);
    if (near_t > far_t) return false;
  }
  return true;
}

// Level `level` of the mission scene, past its start panel.
void start_mission(sky_test::WorldFixture& f, int level) {
  f.install_systems();
  game::GameManager::level_no = level;
  f.scenes.load_now("assult_scene");
  f.step(3);
  engine::GameObject* b = f.world.find("start_btn");
  ASSERT_NE(b, nullptr);
  b->get_component<engine::Button>()->pointer_down();
  b->get_component<engine::Button>()->pointer_up(true);
  f.step();
}

class GunshipRig : public ::testing::TestWithParam<int> {
 protected:
  sky_test::WorldFixture f{game::register_game_types};
  engine::World& w = f.world;

  void SetUp() override { start_mission(f, GetParam()); }

  // The cabin's solid parts: every box of the gunship's body but the gunner's own gear.
  std::vector<Box> cabin(const engine::GameObject& view) const {
    std::vector<Box> out;
    engine::GameObject* body = w.find_with_tag("player_heli");
    if (!body) return out;
    game::each_in_tree(*body, [&](engine::GameObject& o) {
      const auto* mesh = o.get_component<engine::MeshFilter>();
      if (mesh && mesh->mesh == engine::PrimitiveMesh::cube && !o.transform().is_child_of(view.transform()))
        out.push_back({&o, o.transform().world_to_local()});
    });
    return out;
  }
};

TEST_P(GunshipRig, TheDoorFacesTheBattlefieldAndTheCabinNeverHidesTheCrosshairsTarget) {
  auto* look = w.find_object_of_type<game::MouseLook>();
  engine::GameObject* player = w.find_with_tag("Player");
  engine::GameObject* env = w.find_with_tag("env");
  ASSERT_TRUE(look && player && env);
  ASSERT_GE(cabin(look->game_object()).size(), 10u);
  // The aim pushed to its limits and beyond, the way a drag or the bot can push it.
  const engine::vec2 aims[] = {{0, 0},     {200, 0},    {-200, 0}, {200, 90}, {-200, 90},
                               {200, -90}, {-200, -90}, {0, 90},   {0, -90},  {35, -30}};
  float flown = 0;
  for (int frame = 0; frame < 900; ++frame) {
    const engine::vec2 aim = aims[(frame / 30) % std::size(aims)];
    look->rotationXtemp = aim.x;
    look->rotationYtemp = aim.y;
    const engine::vec3 before = player->transform().position();
    f.step();
    flown += glm::distance(before, player->transform().position());
    const engine::Transform& eye = look->transform();
    for (const Box& b : cabin(look->game_object())) {
      const engine::vec3 from(b.to_local * glm::vec4(eye.position(), 1));
      const engine::vec3 dir(b.to_local * glm::vec4(eye.forward(), 0));
      ASSERT_FALSE(ray_enters_unit_cube(from, dir))
          << "frame " << frame << ": the crosshair aimed at (" << aim.x << ", " << aim.y << ") runs into "
          << b.part->name();
    }
    engine::vec3 to_centre = env->transform().position() - player->transform().position();
    to_centre.y = 0;
    ASSERT_LT(engine::angle(player->transform().forward(), glm::normalize(to_centre)), 10.f)
        << "frame " << frame << ": the door has turned away from the battlefield";
  }
  if (GetParam() != 11) {
    EXPECT_GT(flown, 10.f) << "it flew";
  }
}

// Flying levels with small and wide circuits, and a hovering one.
INSTANTIATE_TEST_SUITE_P(Levels, GunshipRig, ::testing::Values(2, 11, 23));

TEST(GunshipRigCaption, TheHeadShotCaptionClearsItselfAfterEachShowing) {
  sky_test::WorldFixture f{game::register_game_types};
  start_mission(f, 2);
  auto* gun = f.world.find_object_of_type<game::Gun>();
  ASSERT_NE(gun, nullptr);
  engine::GameObject* blip = gun->head_shot_obj.get();
  ASSERT_NE(blip, nullptr);
  for (int showing = 0; showing < 2; ++showing) {
    blip->set_active(true);
    f.step(int(1.2f / f.frame_time));
    EXPECT_TRUE(blip->active_self()) << "still shown a moment after the shot";
    f.step(int(0.5f / f.frame_time));
    EXPECT_FALSE(blip->active_self()) << "gone a second and a half after the shot";
  }
}

}  // namespace
