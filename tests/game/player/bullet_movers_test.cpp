/*
 * Fires the player's bullets and rockets at tagged targets and checks who receives how much
 * damage. A shot is given its end point and its target object when fired, flies for some game
 * time, then applies the rule for the target's tag and removes itself. Probes on the targets
 * record damage and messages; towers and enemies with real health are read through their health
 * instead. The simple bullet gets its point and object by message, and has a narrower rule for
 * whom it hurts.
 */
#include "game/player/player_bullet_mover.h"
#include "game/player/simple_bullet_mover.h"

#include "game/enemies/enemy_damage_manager.h"
#include "game/enemies/heli_controller.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/register_game_types.h"
#include "tests/game/probe.h"
#include "tests/support/world_fixture.h"

namespace {

using game_test::Probe;

class Bullets : public ::testing::Test {
 protected:
  sky_test::WorldFixture f{game_test::register_game_and_probes};
  engine::World& w = f.world;

  // The component type P decides how a hit is observed: a Probe counts calls, while a
  // heli_controller takes real damage. A target made with another P has no Probe to ask.
  template <class P = Probe>
  engine::GameObject& target(const std::string& name, const std::string& tag, engine::vec3 at) {
    engine::GameObject& t = w.create_object(name);
    w.set_tag(t, tag);
    t.transform().set_position(at);
    w.add_component<P>(t);
    return t;
  }
  // Creates the bullet at the origin and fills it in before any frame runs, so it flies with the
  // values given here. The reference returned must not be used once the bullet has been destroyed;
  // tests that wait for that keep an ObjectRef.
  game::player_bullet_mover& fire(engine::GameObject& at, engine::vec3 point, float damage,
                                  bool rocket = false) {
    engine::GameObject& b = w.create_object("bullet");
    auto& m = w.add_component<game::player_bullet_mover>(b);
    m.target = point;
    m.target_object = at.ref();
    m.damage_is = damage;
    m.is_rocket = rocket;
    return m;
  }
};

TEST_F(Bullets, DamageGoesToTheObjectDecidedAtFiring) {
  engine::GameObject& enemy = target("enemy", "enemy_soldier", {0, 0, 50});
  fire(enemy, {0.3f, -0.2f, 50.3f}, 150);
  // At arrival nothing stands at the aimed point, yet the enemy must still be hit, and exactly
  // once.
  enemy.transform().set_position({30, 0, 50});  // moved out of the way
  f.run_game_seconds(0.3f);
  EXPECT_EQ(enemy.get_component<Probe>()->damage_calls, 1);
  EXPECT_FLOAT_EQ(enemy.get_component<Probe>()->last_damage, 150);
}

TEST_F(Bullets, ABulletNeverArrivesPastAThousandUnits) {
  // One unit beyond the limit, so the bullet must vanish without touching the enemy.
  engine::GameObject& enemy = target("enemy", "enemy_soldier", {0, 0, 1001});
  engine::ObjectRef b = fire(enemy, {0, 0, 1001}, 100).game_object().ref();
  f.run_game_seconds(2.1f);
  EXPECT_FALSE(b);
  EXPECT_EQ(enemy.get_component<Probe>()->damage_calls, 0);
}

TEST_F(Bullets, TargetDestroyedInFlightMatchesNothing) {
  engine::GameObject& enemy = target("enemy", "enemy_soldier", {0, 0, 20});
  engine::ObjectRef b = fire(enemy, {0, 0, 20}, 100).game_object().ref();
  // Destroyed before the bullet's first frame. The bullet must cope with a dead target reference
  // and still remove itself.
  w.destroy(enemy);
  f.run_game_seconds(0.2f);
  EXPECT_FALSE(b);
}

TEST_F(Bullets, BodyHitReachesTheHealthHolderAbove) {
  engine::GameObject& root = w.create_object("root");
  // Taken now because the rocket destroys the root; the reference then tests false, where a plain
  // pointer would dangle.
  const engine::ObjectRef root_ref = root.ref();
  auto& health = w.add_component<game::enemy_damage_manager>(root);
  engine::GameObject& limb = w.create_object("limb", &root.transform());
  w.set_tag(limb, "body");
  limb.transform().set_position({0, 1, 10});
  // The limb has no health of its own, so the damage climbs to the manager on its parent: 100 - 30
  // leaves 70.
  fire(limb, {0, 1, 10}, 30);
  f.run_game_seconds(0.1f);
  EXPECT_FLOAT_EQ(health.total_health, 70);
  // The 30 passed here does not count for a rocket; the fixed damage far exceeds the 70 left, so
  // the root is destroyed.
  fire(limb, {0, 1, 10}, 30, true);  // a rocket's body hit is 5000
  f.run_game_seconds(0.1f);
  EXPECT_FALSE(root_ref);
}

// One row per surface and weapon. A bullet deals the 100 it was fired with, while a rocket's
// damage depends on the tag: 5001 on metal, 5010 on sand and wood, none on a wall.
TEST_F(Bullets, SurfaceRulesForBulletsAndRockets) {
  struct Case {
    std::string tag;
    bool rocket;
    bool heli;
    float expected_damage;  // on the heli controller; 0 = none
    std::string heard;      // a message the target must hear; empty = none
    bool blast;             // the rocket blast controller hears "rocket_hit"
  };
  const std::vector<Case> cases = {
      {"metal", false, false, 0, "", false},
      {"metal", false, true, 100, "", false},
      {"metal", true, true, 5001, "", false},
      {"sand", true, true, 5010, "", true},
      {"wood", false, true, 100, "", false},
      {"wood", true, true, 5010, "", true},
      {"wall", true, true, 0, "", false},
      {"explosion_barrel", false, false, 0, "t:explode_barrel", false},
      {"explosion_barrel", true, false, 0, "t:explode_barrel_rocket", true},
      {"blocker", true, false, 0, "", true},
  };
  // Lives through all the cases, placed high above the line of fire. Its name is the prefix in the
  // "blast:rocket_hit" line checked below.
  target("blast", "rocket_damage_controller", {0, 100, 0});
  for (const Case& c : cases) {
    // The record is static, so a message from the previous case would otherwise count for this
    // one.
    game_test::Heard::lines.clear();
    // A tower with health to spare shows the blow it took without falling.
    constexpr int kSpare = 100000;
    engine::GameObject& t =
        c.heli ? target<game::heli_controller>("t", c.tag, {0, 0, 10}) : target("t", c.tag, {0, 0, 10});
    if (c.heli) t.get_component<game::heli_controller>()->total_health = kSpare;
    fire(t, {0, 0, 10}, 100, c.rocket);
    f.run_game_seconds(0.1f);
    // For a tower the damage is the health lost, so 94990 left means 5010 taken; for other targets
    // the Probe has it directly.
    const float got = c.heli ? float(kSpare - t.get_component<game::heli_controller>()->total_health)
                             : t.get_component<Probe>()->last_damage;
    EXPECT_FLOAT_EQ(got, c.expected_damage) << c.tag << (c.rocket ? " rocket" : " bullet");
    if (!c.heard.empty()) {
      EXPECT_TRUE(game_test::Heard::was(c.heard)) << c.tag << " " << c.heard;
    }
    EXPECT_EQ(game_test::Heard::was("blast:rocket_hit"), c.blast) << c.tag;
    // Removed so that the next case fires at its own target and not at one left standing in the
    // same place.
    w.destroy(t);
    f.step();
  }
}

TEST_F(Bullets, SimpleBulletDamagesOnlyEnemies) {
  // Unlike the player's bullet, which hurts "enemy_soldier" in the tests above, this one must
  // leave that tag unharmed.
  for (const char* tag : {"enemy", "enemy_soldier"}) {
    engine::GameObject& t = target("t", tag, {0, 0, 5});
    engine::GameObject& b = w.create_object("golden");
    auto& m = w.add_component<game::simple_bullet_mover>(b);
    w.send_message(b, "set_final_target", engine::vec3(0, 0, 5));
    w.send_message(b, "set_final_gb", t.ref());
    f.step(2);
    const bool enemy = std::string(tag) == "enemy";
    EXPECT_EQ(t.get_component<Probe>()->damage_calls, enemy ? 1 : 0) << tag;
    if (enemy) {
      // The test hands over no damage value, so the 100 is the bullet's own.
      EXPECT_FLOAT_EQ(t.get_component<Probe>()->last_damage, 100);
    }
    (void)m;
    w.destroy(t);
    f.step();
  }
}

}  // namespace
