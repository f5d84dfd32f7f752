// The gunship's gunner in cover: all the way down, enemy bullets and rockets that pass through the
// gunship do him no harm; standing, ducking or coming back up he is hit as before, and pulling the
// trigger in cover brings him up before the gun fires.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "game/enemies/enemy_bullet_mover.h"
#include "game/mission/game_manager.h"
#include "game/player/duck_manager.h"
#include "game/player/fps_input_controller.h"
#include "game/player/player_damage_controller.h"
#include "game/register_game_types.h"
#include "tests/game/player/gun_rig.h"
#include "tests/support/world_fixture.h"

namespace {

// What the gunner does before the shot arrives.
enum class Pose { standing, ducking, down, rising, back_up };

struct CoverCase {
  const char* what;
  Pose pose;
  const char* projectile;  // enemy template
  bool hurt;
};

void PrintTo(const CoverCase& c, std::ostream* os) {
  *os << c.what;
}

class CoverRig : public ::testing::Test {
 protected:
  // Declared before w, because members are initialised in declaration order and w binds to the
  // world inside f.
  sky_test::WorldFixture f{game::register_game_types};
  engine::World& w = f.world;
  game::GunHanddle* hand = nullptr;
  game::DuckManager* ducker = nullptr;
  game::player_damage_controller* health = nullptr;

  // The level number is set before the gunship is built. The damage controller is added to the
  // finished player, and the last step gives it a frame before a test fires at it. A missing
  // DuckManager is a fatal failure here, so the test body is not run with a null ducker.
  void SetUp() override {
    f.install_systems();
    game::GameManager::level_no = 3;
    hand = &game_test::gunship(w, [this](int n) { f.step(n); }, {0, 16, 0});
    engine::GameObject& player = hand->game_object();
    health = &w.add_component<game::player_damage_controller>(player);
    ducker = player.get_component<game::DuckManager>();
    ASSERT_NE(ducker, nullptr);
    f.step();
  }

  void press_duck() { ducker->DuckBehavior(); }
  // Both directions use the same duck press, so the pose depends on how many presses are made and
  // how long each move runs. Ducking is one press and one frame, down is one press and a full
  // second, rising adds a second press and one frame, and back_up lets that move finish too.
  void take(Pose pose) {
    constexpr float kWholeMove = 1;  // seconds; the duck takes about 0.3
    if (pose == Pose::standing) return;
    press_duck();
    if (pose == Pose::ducking) return f.step();
    f.run_game_seconds(kWholeMove);
    if (pose == Pose::down) return;
    press_duck();
    if (pose == Pose::rising) return f.step();
    f.run_game_seconds(kWholeMove);
  }

  // A projectile that rises straight through the middle of the gunship's body.
  void shoot_through_body(const char* tmpl) {
    const auto* body = hand->game_object().get_component<engine::BoxCollider>();
    ASSERT_NE(body, nullptr);
    // The collider's centre is local to the gunship, so it is taken to world space before the path
    // is laid through it.
    const engine::vec3 centre = hand->transform().transform_point(body->center);
    // A whole body height each way starts and ends the path outside the box. With an unscaled body
    // 4 high centred at y 10, the box spans 8 to 12 and the shot goes from 6 to 14.
    const engine::vec3 reach(0, body->size.y, 0);
    engine::GameObject* shot = w.instantiate_template(tmpl, centre - reach, engine::quat_identity);
    ASSERT_NE(shot, nullptr);
    // Set before the next step, so the mover has its upward goal from its first frame. After
    // ducking or rising, this flight overlaps the rest of the gunner's move.
    shot->get_component<game::enemy_bullet_mover>()->target = centre + reach;
    f.run_game_seconds(0.5f);
  }
};

class DuckCover : public CoverRig, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(DuckCover, EnemyFireMissesAGunnerAllTheWayDownOnly) {
  const CoverCase& c = GetParam();
  take(c.pose);
  shoot_through_body(c.projectile);
  // Only the presence of damage is compared, so a change to the projectiles' strength does not
  // break these cases.
  EXPECT_EQ(health->overall_damage > 0, c.hurt) << c.what << ", damage " << health->overall_damage;
}

INSTANTIATE_TEST_SUITE_P(
    Poses, DuckCover,
    ::testing::Values(CoverCase{"bullet at a standing gunner", Pose::standing, "enemy_bullet", true},
                      CoverCase{"rocket at a standing gunner", Pose::standing, "enemy_rocket", true},
                      CoverCase{"bullet at a gunner on his way down", Pose::ducking, "enemy_bullet", true},
                      CoverCase{"bullet at a gunner down in cover", Pose::down, "enemy_bullet", false},
                      CoverCase{"rocket at a gunner down in cover", Pose::down, "enemy_rocket", false},
                      CoverCase{"bullet at a gunner coming up", Pose::rising, "enemy_bullet", true},
                      CoverCase{"bullet at a gunner back up", Pose::back_up, "enemy_bullet", true}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "rocket at a
      // standing gunner" becomes "rocket_at_a_standing_gunner".
      std::string n = info.param.what;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(CoverRig, TheTriggerBringsAGunnerInCoverUpBeforeTheGunFires) {
  auto* input = hand->game_object().get_component<game::FPSInputController>();
  ASSERT_NE(input, nullptr);
  game::Gun& gun = *hand->CurrentGun();
  take(Pose::down);
  ASSERT_TRUE(ducker->in_cover());
  // The test reads a shot as a change of timefire, so the value before the first trigger pull is
  // the baseline for the later comparisons.
  const double never_fired = gun.timefire;
  input->shoot_pressed();
  EXPECT_EQ(gun.timefire, never_fired) << "no shot from cover";
  EXPECT_FALSE(ducker->in_cover()) << "the gunner is on his way up";
  // in_cover() turns false as soon as he starts up, while isDucking stays true until the move is
  // over. The limit of 60 frames makes a gunner who never gets up fail the check below instead of
  // hanging the test.
  for (int frame = 0; frame < 60 && ducker->isDucking; ++frame) {
    input->shoot_pressed();  // the trigger held all the way up
    f.step();
  }
  EXPECT_FALSE(ducker->isDucking);
  EXPECT_EQ(gun.timefire, never_fired) << "still no shot on the way up";
  // No step follows this press, so the shot has to happen inside the call itself.
  input->shoot_pressed();
  EXPECT_NE(gun.timefire, never_fired) << "standing, the gun fires";
}

}  // namespace
