// What the player sees is what the gun hits: the gunship from its template aims its centre ray at points
// on every piece of a soldier template that is drawn, and each of them turns the crosshair red. (The
// clip-list paratrooper is drawn from the same pieces; it only starts high above its place.)
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets/graphics.h"
#include "game/mission/game_manager.h"
#include "game/player/gun.h"
#include "game/player/gun_handdle.h"
#include "game/player/mouse_look.h"
#include "game/register_game_types.h"
#include "tests/game/player/gun_rig.h"
#include "tests/support/world_fixture.h"

namespace {

class SoldierAim : public ::testing::TestWithParam<std::string> {
 protected:
  sky_test::WorldFixture f{game::register_game_types};
  engine::World& w = f.world;
  game::MouseLook* look = nullptr;
  game::Gun* gun = nullptr;

  SoldierAim() {
    f.install_systems();
    game::GameManager::level_no = 3;
    gun = game_test::gunship(w, [this](int n) { f.step(n); }, {0, 16, 0}).CurrentGun();
    look = w.find_object_of_type<game::MouseLook>();
    if (!look) throw std::runtime_error("the gunship has no look");
    // A first touch (on the right half, so it does not aim) ends the idle look: the view then holds
    // the angles it is given.
    f.touch_down(9, {700, 710});
    f.touch_up(9, {700, 710});
  }

  // Turns the view so the screen centre lies on `point` and lets the gun's next frame see it.
  void aim_at(engine::vec3 point) {
    const engine::vec3 d = glm::normalize(point - look->transform().position());
    look->rotationX = look->rotationXtemp = glm::degrees(std::atan2(d.x, d.z));
    look->rotationY = look->rotationYtemp = glm::degrees(std::asin(d.y));
    f.step(2);
  }

  bool crosshair_red() const {
    engine::GameObject* c = gun->crosshair.get();
    auto images = c ? c->get_components_in_children<engine::Image>(true) : std::vector<engine::Image*>{};
    return !images.empty() && images[0]->color == engine::vec4(1, 0, 0, 1);
  }
};

TEST_P(SoldierAim, EveryDrawnPieceOfTheSoldierStopsTheCentreRay) {
  // Side-on, 30 m ahead and 16 m below the gunship: the rifle and helmet stand clear of the body.
  engine::GameObject* soldier = w.instantiate_template(GetParam(), {0, 0, 30}, engine::euler(0, 90, 0));
  ASSERT_NE(soldier, nullptr);
  // Sand behind the soldier, as on the battlefield: a ray that misses the body lands there.
  engine::GameObject& ground = w.create_object("ground");
  w.set_tag(ground, "sand");
  ground.transform().set_position({0, -0.5f, 30});
  w.add_component<engine::BoxCollider>(ground).size = {200, 1, 200};
  f.step();
  ASSERT_NE(soldier->transform().find("helmet"), nullptr);
  ASSERT_NE(soldier->transform().find("rifle"), nullptr);
  // The paratrooper's canopy and the clip soldier's health bar are drawn too, but they are not the soldier.
  auto not_the_soldier = [&](const engine::Transform& piece) {
    for (const char* name : {"parachute", "health_bar"})
      if (engine::Transform* t = soldier->transform().find(name); t && piece.is_child_of(*t)) return true;
    return false;
  };
  for (auto* mesh : soldier->get_components_in_children<engine::MeshRenderer>()) {
    engine::Transform& piece = mesh->transform();
    if (not_the_soldier(piece)) continue;
    // A quarter of the way in from each side of the piece as drawn (unit mesh, scaled by the object).
    for (engine::vec3 at : {engine::vec3(0), engine::vec3(0, 0.25f, 0), engine::vec3(0, -0.25f, 0),
                            engine::vec3(0, 0, 0.25f), engine::vec3(0, 0, -0.25f)}) {
      aim_at(piece.transform_point(at));
      EXPECT_TRUE(crosshair_red()) << piece.game_object().name() << " at " << at.y << ", " << at.z;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Templates, SoldierAim, ::testing::Values("soldier", "soldier_clip", "paratrooper"));

}  // namespace
