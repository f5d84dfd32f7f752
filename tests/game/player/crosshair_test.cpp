// The gunship's plain crosshair from its template: red on a soldier, and when the centre ray then hits
// nothing the rifle fades it to a faint white while the other guns turn it green.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/ui/widgets/graphics.h"
#include "game/mission/game_manager.h"
#include "game/player/gun.h"
#include "game/player/mouse_look.h"
#include "game/register_game_types.h"
#include "tests/game/player/gun_rig.h"
#include "tests/support/world_fixture.h"

namespace {

struct CrosshairCase {
  int weapon;  // 1 rifle (fades), 3 rocket launcher (plain crosshair, no fade)
  engine::vec4 after_miss;
};

void PrintTo(const CrosshairCase& c, std::ostream* os) {
  *os << "weapon " << c.weapon;
}

class Crosshair : public ::testing::TestWithParam<CrosshairCase> {
 protected:
  sky_test::WorldFixture f{game::register_game_types};
  engine::World& w = f.world;

  Crosshair() {
    f.install_systems();
    game::GameManager::level_no = 3;
    w.prefs().set_int("weapon_sel_1", GetParam().weapon);
  }
  std::vector<engine::Image*> strokes(const game::Gun& gun) const {
    engine::GameObject* c = gun.crosshair.get();
    if (!c) throw std::runtime_error("the gun has no plain crosshair");
    return c->get_components_in_children<engine::Image>(true);
  }
};

TEST_P(Crosshair, AMissAfterASoldierNoLongerShowsRed) {
  game::Gun& gun = *game_test::gunship(w, [this](int n) { f.step(n); }, {0, 16, 0}).CurrentGun();
  auto* look = w.find_object_of_type<game::MouseLook>();
  ASSERT_NE(look, nullptr);
  // A soldier-tagged box straight ahead of the view, 20 m away.
  const engine::vec3 eye = look->transform().position();
  engine::GameObject& soldier = w.create_object("soldier");
  w.set_tag(soldier, "enemy_soldier");
  soldier.transform().set_position(eye + look->transform().forward() * 20.0f);
  w.add_component<engine::BoxCollider>(soldier).size = {6, 6, 1};
  f.step(2);
  ASSERT_FALSE(strokes(gun).empty());
  for (engine::Image* img : strokes(gun)) ASSERT_EQ(img->color, engine::vec4(1, 0, 0, 1));
  // The soldier steps out of the ray: nothing is hit any more.
  soldier.transform().set_position(eye + engine::vec3(0, 500, 0));
  f.run_game_seconds(1.0f);
  for (engine::Image* img : strokes(gun)) {
    EXPECT_NEAR(img->color.r, GetParam().after_miss.r, 1e-4f);
    EXPECT_NEAR(img->color.g, GetParam().after_miss.g, 1e-4f);
    EXPECT_NEAR(img->color.b, GetParam().after_miss.b, 1e-4f);
    EXPECT_NEAR(img->color.a, GetParam().after_miss.a, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Guns, Crosshair,
                         ::testing::Values(CrosshairCase{1, {1, 1, 1, 0.2f}}, CrosshairCase{3, {0, 1, 0, 1}}),
                         [](const ::testing::TestParamInfo<CrosshairCase>& info) {
                           return info.param.weapon == 1 ? std::string("rifle_fades")
                                                         : "launcher_turns_green";
                         });

}  // namespace
