#include "game/devtools/autoplay_bot.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/canvas.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_damage.h"
#include "game/hud/in_game_gui.h"
#include "game/player/gun.h"
#include "game/player/mouse_look.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// Stands in for the mission's starter: the start button's click begins play.
struct Starter : engine::Component {
  int starts = 0;
  void start_the_game() {
    ++starts;
    game::InGameGUI::Mode = 0;
  }
  static void describe(engine::TypeInfo<Starter>& t) {
    t.operation("start_the_game", &Starter::start_the_game);
  }
};

void register_all(engine::Registry& r) {
  game::register_game_types(r);
  r.add<Starter>("Starter");
}

class Autoplay : public ::testing::Test {
 protected:
  sky_test::WorldFixture f{register_all};
  engine::World& w = f.world;
  engine::GameObject& player = w.create_object("player");
  engine::GameObject& view = w.create_object("view", &player.transform());
  Starter* starter = nullptr;

  Autoplay() {
    f.install_systems();
    // A turned player root, so aiming has to work in the root's frame.
    player.transform().set_rotation(engine::euler(engine::vec3(0, 30, 0)));
    player.transform().set_position({0, 20, 0});
    w.set_tag(view, "MainCamera");
    w.add_component<engine::Camera>(view);
    w.add_component<game::MouseLook>(view);
    make_start_button();
    game::InGameGUI::Mode = -1;
    w.add_component<game::autoplay_bot>(w.create_object("bot"));
  }

  void make_start_button() {
    engine::GameObject& canvas = w.create_object("canvas");
    w.add_component<engine::Canvas>(canvas);
    engine::GameObject& btn = w.create_object("start_btn", &canvas.transform());
    w.add_component<engine::RectTransform>(btn);
    engine::GameObject& holder = w.create_object("starter");
    starter = &w.add_component<Starter>(holder);
    auto& b = w.add_component<engine::Button>(btn);
    b.key = "return";
    b.on_click.push_back({holder.ref(), "start_the_game", {}});
  }

  engine::GameObject& soldier(const char* tmpl, engine::vec3 at) {
    engine::GameObject* s = w.instantiate_template(tmpl, at, engine::quat(1, 0, 0, 0));
    EXPECT_NE(s, nullptr) << tmpl;
    return *s;
  }

  // Degrees between the view's forward and the way to the soldier's chest.
  float off_target(engine::GameObject& s) {
    const engine::vec3 eye = view.transform().position();
    const engine::vec3 chest = s.transform().position() + engine::vec3(0, 1.2f, 0);
    return engine::angle(view.transform().forward(), glm::normalize(chest - eye));
  }
};

TEST_F(Autoplay, PressesStartOnceThroughTheStartButtonsKey) {
  f.step(4);
  EXPECT_EQ(starter->starts, 1);
  EXPECT_EQ(game::InGameGUI::Mode, 0);
  f.run_game_seconds(1);
  EXPECT_EQ(starter->starts, 1);
}

TEST_F(Autoplay, TurnsTheViewToTheNearestLiveSoldierAndOnWhenItDies) {
  // Behind and below on the turned root's left, then far ahead; the first is a clip-list soldier.
  engine::GameObject& near = soldier("soldier_clip", {-25, 0, -15});
  engine::GameObject& far = soldier("soldier", {40, 0, 60});
  engine::GameObject& dead = soldier("soldier", {5, 18, 5});
  dead.get_component<game::enemy_damage>()->damage_is(100000);
  ASSERT_TRUE(dead.compare_tag("dead_soldier"));
  f.run_game_seconds(3);
  EXPECT_LT(off_target(near), 1.5f);
  EXPECT_GT(off_target(far), 30.f);

  near.get_component<game::enemy_controller>()->damage_is(100000);
  ASSERT_TRUE(near.compare_tag("dead_soldier"));
  f.run_game_seconds(3);
  EXPECT_LT(off_target(far), 1.5f);
}

TEST_F(Autoplay, PrefersASoldierInSightToANearerOneBehindAWall) {
  engine::GameObject& hidden = soldier("soldier", {0, 0, 20});
  engine::GameObject& wall = w.create_object("wall");
  wall.transform().set_position({0, 5, 12});
  w.add_component<engine::BoxCollider>(wall).size = {8, 12, 1};
  engine::GameObject& seen = soldier("soldier", {-30, 0, 25});
  f.run_game_seconds(3);
  EXPECT_LT(off_target(seen), 1.5f);
  EXPECT_GT(off_target(hidden), 10.f);
}

// The gunship turns under the view as it flies its circuit; the view trails the aim by a few frames,
// so the bot must aim ahead or the crosshair never settles on the soldier.
TEST_F(Autoplay, KeepsTheViewOnASoldierWhileTheRootTurns) {
  engine::GameObject& s = soldier("soldier", {-20, 0, 15});
  float yaw = 30;
  float worst = 0;
  for (int frame = 0; frame < 300; ++frame) {
    yaw += 0.25f;  // 15 degrees a second at 60 frames
    player.transform().set_rotation(engine::euler(engine::vec3(0, yaw, 0)));
    f.step();
    if (frame >= 120) worst = std::max(worst, off_target(s));
  }
  EXPECT_LT(worst, 1.5f);
}

// At sniper distances a body is a fraction of a degree wide: the bot holds the trigger only while the
// gun's own ray, as the gun will cast it, meets the soldier, never while it would hit scenery in front.
TEST_F(Autoplay, HoldsTheTriggerOnlyWhileTheGunsRayMeetsTheSoldier) {
  struct Case {
    const char* what;
    engine::vec3 soldier_at;
    bool wall;  // a low wall hides the soldier's legs and chest; only the head shows over it
  };
  const Case cases[] = {{"in the open at 80 m", {40, 0, 69.3f}, false},
                        {"behind a wall at 60 m", {30, 0, 52}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject& s = soldier("soldier", c.soldier_at);
    engine::GameObject* wall = nullptr;
    if (c.wall) {
      wall = &w.create_object("wall");
      wall->transform().set_position(c.soldier_at * 0.9f + engine::vec3(0, 0.75f, 0));
      w.add_component<engine::BoxCollider>(*wall).size = {3, 1.5f, 3};
    }
    auto* physics = w.find_system<engine::PhysicsSystem>();
    ASSERT_NE(physics, nullptr);
    int held = 0, wasted = 0;
    for (int frame = 0; frame < 240; ++frame) {
      f.step();
      if (!w.input().key("space")) continue;
      ++held;
      // What the gun's ray meets when it reads the trigger.
      const engine::Transform& v = view.transform();
      auto hit = physics->raycast(v.position(), v.forward(), 1500, ~(1u << game::Gun::kIgnoredLayer));
      const engine::GameObject* o = hit ? hit->object.get() : nullptr;
      if (!o || !o->transform().is_child_of(s.transform())) ++wasted;
    }
    EXPECT_GT(held, 0);
    EXPECT_EQ(wasted, 0);
    w.destroy(s);
    if (wall) w.destroy(*wall);
    f.step(2);
  }
}

}  // namespace
