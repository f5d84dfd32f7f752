// The gunship variant whose first weapon is a rotary machine gun, loaded from its template.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets/ui_system.h"
#include "game/mission/game_manager.h"
#include "game/player/gun.h"
#include "game/player/gun_handdle.h"
#include "game/player/player_bullet_mover.h"
#include "game/player/rotate.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// The fixture prepares the systems but not the gunship, so a test can still choose its level and
// upgrade levels before load() builds the gun from them.
class MachineGunTemplate : public ::testing::Test {
 protected:
  sky_test::WorldFixture f{game::register_game_types};
  engine::World& w = f.world;
  game::GunHanddle* hand = nullptr;

  MachineGunTemplate() {
    f.install_systems();
    game::GameManager::level_no = 3;
  }

  // The weapon screen's upgrade levels of weapon 1, then the gunship.
  game::Gun& load(int clip_level, int damage_level) {
    // Both upgrade levels must be stored before the template is instantiated, because the gun has
    // its magazine and damage settled by the time load() returns.
    w.prefs().set_int("weapon_1_clipsize", clip_level);
    w.prefs().set_int("weapon_1_damage", damage_level);
    engine::GameObject* player =
        w.instantiate_template("player_machine_gun", {0, 30, 0}, engine::quat(1, 0, 0, 0));
    // A fatal ASSERT cannot be used in a function that returns a value, so a missing player is
    // only recorded here. The null then passes through hand and gun to the throw below, which ends
    // the test before a reference to nothing is returned.
    EXPECT_NE(player, nullptr);
    f.step(2);
    hand = player ? player->get_component<game::GunHanddle>() : nullptr;
    game::Gun* gun = hand ? hand->CurrentGun() : nullptr;
    if (!gun) throw std::runtime_error("the gunship holds no current gun");
    return *gun;
  }

  game::rotate& barrel(game::Gun& gun) {
    game::rotate* r = gun.game_object().get_component_in_children<game::rotate>(true);
    if (!r) throw std::runtime_error("the machine gun has no barrel spinner");
    return *r;
  }

  // Two soldiers (so no golden shot): one on the gun's line of fire, one off to the side.
  void soldiers_ahead() {
    const engine::Camera* cam = engine::Camera::main(w);
    ASSERT_NE(cam, nullptr);
    const engine::vec3 eye = cam->transform().position();
    const engine::vec3 ahead = eye + 20.0f * cam->transform().forward();
    // Each box reaches 1.5 units from its centre, so an offset of 30 keeps the two well apart.
    for (engine::vec3 at : {ahead, ahead + engine::vec3(30, 0, 0)}) {
      engine::GameObject& s = w.create_object("soldier");
      w.set_tag(s, "enemy_soldier");
      s.transform().set_position(at);
      w.add_component<engine::BoxCollider>(s).size = {3, 3, 3};
    }
    f.step();
  }
};

// The first three fields are set before loading and the last two are the results expected. In the
// listed cases the magazine is 100 rounds per clip level, so clip level 3 gives 300.
struct StatsCase {
  int level, clip_level, damage_level;
  int magazine, damage;
};

// GoogleTest finds this by argument-dependent lookup to describe a failing parameter, so it must
// stay in the same namespace as StatsCase.
void PrintTo(const StatsCase& c, std::ostream* os) {
  *os << "level " << c.level << ", clip level " << c.clip_level << ", damage level " << c.damage_level;
}

// Adding only the parameter interface lets parameterised tests share the fixture that the plain
// TEST_F cases use.
class MachineGunStats : public MachineGunTemplate, public ::testing::WithParamInterface<StatsCase> {};

TEST_P(MachineGunStats, MagazineAndDamageFollowTheUpgradeLevels) {
  const StatsCase c = GetParam();
  // Replaces the constructor's level 3, and has to come before load() for the gunship to start on
  // the case's level.
  game::GameManager::level_no = c.level;
  game::Gun& gun = load(c.clip_level, c.damage_level);
  EXPECT_TRUE(gun.is_machine_gun && gun.SemiAuto && gun.InfinityAmmo);
  EXPECT_EQ(gun.game_object().tag(), "gun");
  EXPECT_EQ(gun.ClipSize, c.magazine);
  EXPECT_EQ(gun.Clip, c.magazine);
  EXPECT_EQ(gun.gun_damage, c.damage);
  EXPECT_FLOAT_EQ(gun.gun_assign_speed, 500);

  soldiers_ahead();
  hand->Shoot();
  // No frame runs between the shot and this search, so the one bullet must exist, with its damage
  // and target set, as soon as Shoot() returns.
  auto bullets = w.find_objects_of_type<game::player_bullet_mover>();
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_FLOAT_EQ(bullets[0]->damage_is, float(c.damage));
  EXPECT_EQ(bullets[0]->target_object.get()->tag(), "enemy_soldier");
}

INSTANTIATE_TEST_SUITE_P(Levels, MachineGunStats,
                         ::testing::Values(StatsCase{3, 1, 1, 100, 40}, StatsCase{5, 3, 4, 300, 100},
                                           StatsCase{1, 2, 5, 200, 150}));

TEST_F(MachineGunTemplate, TheBarrelSpinsUpOnAShotAndRunsDownWhenTheTriggerRests) {
  game::Gun& gun = load(1, 1);
  game::rotate& spinner = barrel(gun);
  EXPECT_NE(spinner.rotate_along, "y");  // spins about the barrel's own axis, forward
  f.step(5);
  EXPECT_FLOAT_EQ(spinner.speed, 0);
  const engine::quat rest = spinner.transform().local_rotation();

  hand->Shoot();
  f.step();
  // The threshold is half the assigned speed, 250 when that is 500, which leaves room for the
  // barrel to have begun slowing within the frame.
  EXPECT_GT(spinner.speed, 0.5f * gun.gun_assign_speed);
  f.step();
  EXPECT_GT(engine::angle(rest, spinner.transform().local_rotation()), 1.0f);

  f.run_game_seconds(2);
  EXPECT_FLOAT_EQ(spinner.speed, 0);
  const engine::quat stopped = spinner.transform().local_rotation();
  // A zero speed alone would not show that the barrel rests, so its rotation is compared again
  // three frames later.
  f.step(3);
  EXPECT_NEAR(engine::angle(stopped, spinner.transform().local_rotation()), 0, 1e-3);
}

TEST_F(MachineGunTemplate, AFingerHeldOnTheFireButtonFiresAndSpinsTheBarrel) {
  game::Gun& gun = load(1, 1);
  soldiers_ahead();
  engine::GameObject* fire = w.find("fire_btn");
  ASSERT_NE(fire, nullptr);
  const engine::UiNode* node = w.find_system<engine::UiSystem>()->layout().find(fire);
  ASSERT_NE(node, nullptr);
  const engine::vec2 centre = (node->min + node->max) * 0.5f;
  EXPECT_GT(centre.x, 640);  // the right half: the aiming finger's half stays free
  // The hit test goes through the whole layout, so it fails if another widget covers the middle of
  // the button.
  EXPECT_EQ(w.find_system<engine::UiSystem>()->hit_test(centre), fire);

  f.touch_down(0, centre);
  for (int i = 0; i < 30; ++i) f.touch_move(0, centre);
  // The speed is read while the finger is still down, since the barrel runs down once firing
  // stops.
  EXPECT_GT(barrel(gun).speed, 0.5f * gun.gun_assign_speed);
  f.touch_up(0, centre);
  // Clip level 1 starts with 100 rounds, so at most 95 left means that at least five were fired.
  // It is a lower bound and does not fix the exact rate of fire.
  EXPECT_LE(gun.Clip, 100 - 5);  // half a second of automatic fire
  EXPECT_FALSE(w.find_objects_of_type<game::player_bullet_mover>().empty());
}

}  // namespace
