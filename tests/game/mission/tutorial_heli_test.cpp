// The first mission's last tutorial step in the shipped mission scene: the helicopter it brings flies
// into the gunner's reach, holds its fire, and shooting it down ends the tutorial.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/physics/physics_components.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets/button.h"
#include "game/enemies/enemy_weapon_controller.h"
#include "game/enemies/heli_controller.h"
#include "game/mission/game_manager.h"
#include "game/mission/tutorial.h"
#include "game/player/gun.h"
#include "game/player/mouse_look.h"
#include "game/player/player_damage_controller.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// The two ways into the last step. The first row starts with 4 stored and sends the message that
// moves on to 5; the second starts with 5 already stored and sends nothing.
struct LastStepCase {
  const char* what;
  int stored;  // "tut" when the mission starts
  bool switch_to_launcher;
};

// GoogleTest finds this by argument-dependent lookup and prints the phrase in failure messages
// instead of the struct's raw bytes.
void PrintTo(const LastStepCase& c, std::ostream* os) {
  *os << c.what;
}

// Loads the real mission scene for each row and presses its start button, so the test body begins
// with the mission under way.
class TutorialHelicopter : public ::testing::TestWithParam<LastStepCase> {
 protected:
  sky_test::WorldFixture f{game::register_game_types};
  engine::World& w = f.world;

  void SetUp() override {
    f.install_systems();
    // The level number and the stored step go in before the scene loads, because the tutorial
    // decides at its start whether to run and at which step.
    game::GameManager::level_no = 1;
    w.prefs().set_int("tut", GetParam().stored);
    f.scenes.load_now("assult_scene");
    f.step(3);
    engine::GameObject* start = w.find("start_btn");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the body can rely on a
    // started mission.
    ASSERT_NE(start, nullptr);
    start->get_component<engine::Button>()->pointer_down();
    start->get_component<engine::Button>()->pointer_up(true);
    f.step();
  }

  // Other enemies may carry the same tag, so the controller component decides. Returns null when
  // no tagged enemy has one.
  engine::GameObject* helicopter() {
    for (engine::GameObject* v : w.find_all_with_tag("Enemy"))
      if (v->get_component<game::heli_controller_1>()) return v;
    return nullptr;
  }
};

TEST_P(TutorialHelicopter, ComesIntoReachHoldsItsFireAndEndsTheTutorialWhenShotDown) {
  engine::GameObject* player = w.find_with_tag("Player");
  ASSERT_NE(player, nullptr);
  // A copy taken before the flight, compared again after it to show that the player did not move.
  const engine::vec3 held_at = player->transform().position();
  if (GetParam().switch_to_launcher) {
    // With none present at step 4, the helicopter found later must have come with the last step.
    EXPECT_EQ(helicopter(), nullptr) << "level 1 has no helicopter of its own";
    engine::GameObject* tut = w.find_with_tag("tutorial");
    ASSERT_NE(tut, nullptr);
    tut->send_message("shoot_with_rpg");
  }
  // Time for the helicopter to fly in. The step checked next must still be the last one, so
  // nothing has ended the tutorial during the approach.
  f.run_game_seconds(15);
  ASSERT_EQ(w.prefs().get_int("tut"), game::tutorial::rpg_shoot);
  engine::GameObject* heli = helicopter();
  ASSERT_NE(heli, nullptr);

  // On its station: in clear sight of the gunner, well inside the picture he starts with (a margin
  // of 5 degrees for its own size), within the doorway's view limits and the launcher's reach.
  auto* look = w.find_object_of_type<game::MouseLook>();
  ASSERT_NE(look, nullptr);
  const engine::vec3 eye = look->transform().position();
  const auto* box = heli->get_component<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  // The collider's centre is in the helicopter's own space. Aiming at the transformed point tests
  // the middle of its box instead of its pivot.
  const engine::vec3 centre = heli->transform().transform_point(box->center);
  engine::vec3 d = glm::normalize(centre - eye);
  // Turned into the space of the look's parent, so the angles below are measured from the mount
  // and not from wherever the view points now.
  d = look->transform().parent()->inverse_transform_direction(d);
  // Forward is +z, so atan2(x, z) is the yaw: a direction of (0.5, 0, 0.87) gives about 30
  // degrees. The pitch below is the arcsine of y, which needs the unit length made above.
  EXPECT_LE(std::abs(glm::degrees(std::atan2(d.x, d.z))), look->maximumX);
  EXPECT_LE(std::abs(glm::degrees(std::asin(d.y))), look->y_max_limit);
  const auto* cam = look->game_object().get_component<engine::Camera>();
  ASSERT_NE(cam, nullptr);
  // Half the field of view reaches from the middle of the picture to its edge; a 60 degree camera
  // would leave 25 degrees after the margin.
  EXPECT_LT(engine::angle(look->transform().forward(), glm::normalize(centre - eye)),
            cam->field_of_view / 2 - 5)
      << "in the picture without turning the view";
  auto* physics = w.find_system<engine::PhysicsSystem>();
  ASSERT_NE(physics, nullptr);
  // The mask has every bit set except the layer the gun ignores, so the ray is stopped by what
  // would stop a shot, up to 1500 units away.
  const auto hit =
      physics->raycast(eye, glm::normalize(centre - eye), 1500, ~(1u << game::Gun::kIgnoredLayer));
  ASSERT_TRUE(hit.has_value());
  EXPECT_TRUE(hit->object.get() && hit->object.get()->transform().is_child_of(heli->transform()))
      << "the view to it is blocked by " << (hit->object.get() ? hit->object.get()->name() : "nothing");

  auto* gun = heli->get_component_in_children<game::enemy_weapon_controller>();
  ASSERT_NE(gun, nullptr);
  EXPECT_FALSE(gun->can_fire) << "the tutorial's helicopter holds its fire";
  EXPECT_EQ(player->transform().position(), held_at) << "the gunship holds still";
  auto* health = player->get_component<game::player_damage_controller>();
  ASSERT_NE(health, nullptr);
  EXPECT_EQ(health->overall_damage, 0.f);

  heli->send_message("damage_is", 5000.f);  // a rocket's hit
  f.step(2);
  EXPECT_EQ(w.prefs().get_int("tut"), game::tutorial::finished);
  EXPECT_FALSE(game::tutorial::is_tut_running);
  EXPECT_EQ(game::GameManager::heli_destroyed, 1);
  // The tag search passes over inactive objects, so null here means the tutorial object is off.
  EXPECT_EQ(w.find_with_tag("tutorial"), nullptr) << "the finished tutorial switched itself off";
}

INSTANTIATE_TEST_SUITE_P(Ways, TutorialHelicopter,
                         ::testing::Values(LastStepCase{"switching to the launcher", 4, true},
                                           LastStepCase{"resuming at the last step", 5, false}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // phrases with spaces cannot serve, and the two names must differ.
                           return info.param.switch_to_launcher ? "switch" : "resume";
                         });

}  // namespace
