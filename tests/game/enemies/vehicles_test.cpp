#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/physics_components.h"
#include "game/common/shared_statics.h"
#include "game/enemies/enemy_bullet_mover.h"
#include "game/enemies/enemy_damage.h"
#include "game/enemies/enemy_weapon_controller.h"
#include "game/enemies/heli_controller.h"
#include "game/enemies/humvee_controller.h"
#include "game/mission/class_of_trans.h"
#include "game/mission/game_manager.h"
#include "tests/support/world_fixture.h"

namespace {

// Baked meshes go to a cache folder of this run's own.
std::filesystem::path vehicle_nav_cache() {
  auto dir = std::filesystem::temp_directory_path() / ("sky_vehicle_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  setenv("XDG_CACHE_HOME", dir.c_str(), 1);
  return dir;
}

// Stands in for the sound player: counts the blasts it is asked to play.
struct blast_ear : engine::Component {
  static inline int blasts = 0;
  void building_blast_sound() { ++blasts; }
  static void reset_statics() { blasts = 0; }
  static void describe(engine::TypeInfo<blast_ear>& t) {
    t.operation("building_blast_sound", &blast_ear::building_blast_sound);
  }
};

void register_vehicle_test_types(engine::Registry& r) {
  game::register_game_types(r);
  r.add<blast_ear>("blast_ear");
}

// The game's vehicle and tower templates, a player far off and the sound player the blasts go to.
class Vehicles : public ::testing::Test {
 protected:
  std::filesystem::path cache = vehicle_nav_cache();
  sky_test::WorldFixture f{register_vehicle_test_types};
  engine::World& w = f.world;
  engine::GameObject& player = w.create_object("player");

  void SetUp() override {
    f.install_systems();
    game::InGameGUI_statics::Mode = 0;
    w.set_tag(player, "Player");
    player.transform().set_position({0, 16, -300});
    engine::GameObject& sound = w.create_object("sound");
    w.set_tag(sound, "interactive_sound");
    w.add_component<blast_ear>(sound);
  }
  void TearDown() override {
    game::InGameGUI_statics::Mode = -1;
    std::filesystem::remove_all(cache);
  }

  engine::GameObject& spawn(const char* tmpl, engine::vec3 at) {
    engine::GameObject* o = w.instantiate_template(tmpl, at, engine::quat_identity);
    EXPECT_NE(o, nullptr) << tmpl;
    return *o;
  }
  // A container of points tagged `tag`, as the mission scene has them.
  void points(const char* tag, const std::vector<engine::vec3>& at) {
    engine::GameObject& c = w.create_object(tag);
    w.set_tag(c, tag);
    auto& list = w.add_component<game::class_of_trans>(c);
    for (engine::vec3 p : at) {
      engine::GameObject& point = w.create_object("point", &c.transform());
      point.transform().set_position(p);
      list.trasn.push_back(point.ref());
    }
  }
  // A 120 m long floor the humvees drive on.
  void ground() {
    engine::GameObject& env = w.create_object("env");
    env.set_active(false);
    engine::GameObject& floor = w.create_object("floor", &env.transform());
    floor.transform().set_position({0, -0.5f, 0});
    w.add_component<engine::BoxCollider>(floor).size = {60, 1, 120};
    auto& s = w.add_component<engine::NavMeshSurface>(env);
    s.use_meshes = false;
    s.agent_radius = 1.2f;
    s.cell_size = 0.5f;
    env.set_active(true);
  }
  // Live pieces a destruction effect made of the object called `name`.
  int pieces_of(const std::string& name) {
    int n = 0;
    for (engine::Rigidbody* b : w.find_objects_of_type<engine::Rigidbody>())
      if (b->game_object().name() == name + " piece") ++n;
    return n;
  }
  static game::enemy_weapon_controller& gun_of(engine::GameObject& vehicle) {
    return *vehicle.get_component_in_children<game::enemy_weapon_controller>();
  }
};

const std::vector<engine::vec3> kEnds = {{-15, 0, 10}, {0, 0, 0}, {15, 0, -10}};

// Spawn index 2 of three end points: the humvee drives to end point 2, holds its fire the whole way,
// and opens fire in the check where it has come within its stopping distance.
TEST_F(Vehicles, HumveeStopsAtItsSpawnIndexsEndPointAndOnlyThenFires) {
  ground();
  points("humvee_spawn_pos", {{0, 0, 50}});
  points("humvee_end_pos", kEnds);
  engine::GameObject& humvee = spawn("humvee", {0, 0, 50});
  humvee.send_message("set_spawn_id", 2);
  auto& h = *humvee.get_component<game::humvee_controller>();
  game::enemy_weapon_controller& gun = gun_of(humvee);
  f.step();
  ASSERT_TRUE(h.is_moving);
  EXPECT_EQ(h.target_point, kEnds[2]);
  EXPECT_GE(h.stopping_distance, 5);
  EXPECT_LT(h.stopping_distance, 15);
  int frames = 0;
  for (; h.is_moving && frames < 60 * 30; ++frames) {
    const float d = glm::distance(humvee.transform().position(), kEnds[2]);
    ASSERT_FALSE(gun.can_fire) << "fired while driving, " << d << " m from its end point";
    f.step();
  }
  ASSERT_FALSE(h.is_moving) << "never arrived";
  EXPECT_GT(frames, 60) << "it drove there";
  EXPECT_TRUE(gun.can_fire);
  EXPECT_LE(glm::distance(humvee.transform().position(), kEnds[2]), h.stopping_distance);
  f.run_game_seconds(2);  // brakes to a halt
  const engine::vec3 halted = humvee.transform().position();
  f.run_game_seconds(2);
  EXPECT_LT(glm::distance(humvee.transform().position(), halted), 0.05f) << "stays where it stopped";
}

// An index with no end point of its own draws one of the end points.
TEST_F(Vehicles, HumveeWithoutAnEndPointOfItsIndexDrawsOne) {
  points("humvee_end_pos", kEnds);
  for (int id : {3, -1}) {
    engine::GameObject& humvee = spawn("humvee", {0, 0, 50});
    if (id >= 0) humvee.send_message("set_spawn_id", id);
    f.step();
    const engine::vec3 t = humvee.get_component<game::humvee_controller>()->target_point;
    EXPECT_TRUE(t == kEnds[0] || t == kEnds[1] || t == kEnds[2]) << "index " << id;
    w.destroy(humvee);
  }
}

// However many blasts reach it in one frame, a humvee leaves one wreck and counts once.
TEST_F(Vehicles, HumveeBlownUpTwiceInAFrameCountsOnceAndLeavesAWreck) {
  engine::GameObject& humvee = spawn("humvee", {3, 0, 20});
  f.step();
  humvee.send_message("explode");
  humvee.send_message("explode", engine::vec3(1, 2, 3));
  EXPECT_EQ(game::GameManager::humvee_destroyed, 1);
  EXPECT_EQ(game::humvee_controller::run_destroyed, 1);
  f.step();
  EXPECT_EQ(w.find_with_tag("Enemy"), nullptr) << "the humvee is gone";
  const engine::GameObject* wreck = w.find("humvee_wreck");
  ASSERT_NE(wreck, nullptr);
  EXPECT_EQ(wreck->transform().position(), engine::vec3(3, 0, 20));
}

// The wear cases count blows against the component's own health; how tough the battlefield's
// humvees are is the template's setting.
void at_default_health(engine::GameObject& humvee) {
  humvee.get_component<game::humvee_controller>()->total_health = game::humvee_controller{}.total_health;
}

struct HumveeWearCase {
  const char* what;
  std::vector<engine::Value> blows;  // "damage_is" as its senders pass it: bullets a float, blasts an int
  bool destroyed;
};

void PrintTo(const HumveeWearCase& c, std::ostream* os) {
  *os << c.what;
}

class HumveeWear : public Vehicles, public ::testing::WithParamInterface<HumveeWearCase> {};

// Shots and blasts that are no rocket still wear a humvee down; a rocket's blast on contact ("explode")
// then finishes what is left. Either way it leaves one wreck and counts once; the air strike's blast
// shows only where the wear destroyed it.
TEST_P(HumveeWear, StandsUntilItsHealthGoesBelowZero) {
  const HumveeWearCase& c = GetParam();
  engine::GameObject& humvee = spawn("humvee", {3, 0, 20});
  at_default_health(humvee);
  f.step();
  for (const engine::Value& blow : c.blows) humvee.send_message("damage_is", blow);
  humvee.send_message("explode");
  EXPECT_EQ(game::GameManager::humvee_destroyed, 1) << c.what;
  f.step();
  EXPECT_NE(w.find("humvee_wreck"), nullptr) << c.what;
  EXPECT_EQ(w.find("fx_air_strike") != nullptr, c.destroyed)
      << c.what << ": the blast shows only when worn down";
}

TEST_F(Vehicles, HumveeWornToZeroStillStandsAndKeepsFiring) {
  engine::GameObject& humvee = spawn("humvee", {3, 0, 20});
  at_default_health(humvee);
  f.step();
  for (engine::Value blow : {engine::Value(60.f), engine::Value(40)}) humvee.send_message("damage_is", blow);
  f.step();
  EXPECT_EQ(w.find_with_tag("Enemy"), &humvee);
  EXPECT_EQ(humvee.get_component<game::humvee_controller>()->total_health, 0);
  EXPECT_EQ(game::GameManager::humvee_destroyed, 0);
  humvee.send_message("damage_is", 0.5f);  // truncates to nothing
  EXPECT_EQ(game::GameManager::humvee_destroyed, 0);
  humvee.send_message("damage_is", 1.f);
  EXPECT_EQ(game::GameManager::humvee_destroyed, 1);
}

// The battlefield's humvee holds out like a helicopter: a rocket is the quick way, rifle bullets a
// slow fallback once the rockets are gone.
TEST_F(Vehicles, BattlefieldHumveeTakesTenRifleBullets) {
  engine::GameObject& humvee = spawn("humvee", {3, 0, 20});
  f.step();
  for (int shot = 0; shot < 9; ++shot) humvee.send_message("damage_is", engine::Value(100.f));
  EXPECT_EQ(game::GameManager::humvee_destroyed, 0);
  humvee.send_message("damage_is", engine::Value(100.f));
  EXPECT_EQ(game::GameManager::humvee_destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Blows, HumveeWear,
    ::testing::Values(HumveeWearCase{"an air strike", {engine::Value(4000)}, true},
                      HumveeWearCase{"a grenade beside it", {engine::Value(5000)}, true},
                      HumveeWearCase{"two rifle bullets", {engine::Value(100.f), engine::Value(100.f)}, true},
                      HumveeWearCase{"three grenades a few metres off",
                                     {engine::Value(50), engine::Value(50), engine::Value(50)},
                                     true},
                      HumveeWearCase{"one rifle bullet", {engine::Value(100.f)}, false}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (ch == ' ' || ch == ',') ch = '_';
      return n;
    });

struct TowerCase {
  const char* what;
  std::vector<int> blows;  // in one frame each
  bool destroyed;
};

class TowerBlows : public Vehicles, public ::testing::WithParamInterface<TowerCase> {};

// The tower stands until its health goes below 0; then its guards take the deciding blow and drop
// (they leave the tower before it is removed), it breaks into pieces and counts once.
TEST_P(TowerBlows, CollapsesOnceBelowZeroDroppingItsGuards) {
  const TowerCase& c = GetParam();
  const engine::ObjectRef tower = spawn("watchtower", {0, 0, 0}).ref();
  engine::GameObject* cabin = w.find_with_tag("wood");
  ASSERT_NE(cabin, nullptr);
  auto* structure = cabin->get_component<game::heli_controller>();
  ASSERT_NE(structure, nullptr);
  std::vector<engine::ObjectRef> guards = structure->enemy_in_tower;
  ASSERT_EQ(guards.size(), 2u);
  // A fresh guard a wave posts on the cabin, which the tower's list does not hold.
  guards.push_back(w.instantiate_template("tower_soldier",
                                          cabin->transform().position() + engine::vec3(0.3f, 0, 0),
                                          engine::quat_identity, &cabin->transform())
                       ->ref());
  f.step();
  EXPECT_EQ(structure->enemy_count, 2);
  for (int blow : c.blows) {
    cabin->send_message("damage_is", float(blow));  // bullets send floats, blasts whole numbers
    f.step();
  }
  const int expect = c.destroyed ? 1 : 0;
  EXPECT_EQ(game::GameManager::heli_destroyed, expect) << c.what;
  EXPECT_EQ(blast_ear::blasts, expect);
  EXPECT_EQ(bool(tower), !c.destroyed) << "the whole tower goes";
  for (const engine::ObjectRef& g : guards) {
    ASSERT_TRUE(g) << "guards outlive their tower: " << c.what;
    EXPECT_EQ(g->get_component<game::enemy_damage>()->is_dead, c.destroyed);
  }
  EXPECT_EQ(pieces_of("cabin") > 0, c.destroyed) << "the cabin breaks into pieces";
  f.run_game_seconds(1.5f);
  for (const engine::ObjectRef& g : guards) {
    ASSERT_TRUE(g);
    const float torso = g->transform().find("torso")->position().y;
    if (c.destroyed)
      EXPECT_LT(torso, 3) << "the guard falls from the 6 m cabin";
    else
      EXPECT_GT(torso, 6) << "the guard keeps his post";
  }
}

INSTANTIATE_TEST_SUITE_P(Blows, TowerBlows,
                         ::testing::Values(TowerCase{"999 leaves it at 0, standing", {999}, false},
                                           TowerCase{"the next hit after 999 brings it down", {999, 1}, true},
                                           TowerCase{"a rocket's 5010 at once", {5010}, true},
                                           TowerCase{"ten bullets of 100", std::vector<int>(10, 100), true}),
                         [](const auto& info) { return "case_" + std::to_string(info.index); });

// A second blow that lands in the frame the tower fell counts for nothing.
TEST_F(Vehicles, TowerHitTwiceInTheFrameItFallsCountsOnce) {
  spawn("watchtower", {0, 0, 0});
  f.step();
  engine::GameObject* cabin = w.find_with_tag("wood");
  ASSERT_NE(cabin, nullptr);
  cabin->send_message("damage_is", 5010);
  cabin->send_message("damage_is", 5010);
  EXPECT_EQ(game::GameManager::heli_destroyed, 1);
  EXPECT_EQ(cabin->tag(), "Untagged");
  f.step();
  EXPECT_EQ(game::GameManager::heli_destroyed, 1);
}

// Two rockets land in the same frame: the helicopter is destroyed and counted once, its pieces fall
// and the helicopter itself is removed (it has no parent to take it away).
TEST_F(Vehicles, HelicopterDestroyedTwiceInOneFrameCountsOnce) {
  engine::GameObject& heli = spawn("heli", {0, 40, 150});
  const engine::ObjectRef alive = heli.ref();
  heli.send_message("my_spawn_id", 1);
  f.step();
  heli.send_message("damage_is", 5000.f);
  heli.send_message("damage_is", 5000.f);
  EXPECT_EQ(game::GameManager::heli_destroyed, 1);
  EXPECT_EQ(game::heli_controller_1::run_destroyed, 1);
  EXPECT_EQ(blast_ear::blasts, 1);
  f.step();
  EXPECT_FALSE(alive) << "a destroyed helicopter does not stay in the air";
  EXPECT_GT(pieces_of("heli"), 0);
  EXPECT_EQ(game::GameManager::heli_destroyed, 1);
}

// A helicopter's gun fires from the moment it appears, with the player far beyond its reach, and
// aims at the player.
TEST_F(Vehicles, HelicopterFiresFromTheMomentItAppears) {
  engine::GameObject& heli = spawn("heli", {0, 40, 150});
  f.step();
  game::enemy_weapon_controller& gun = gun_of(heli);
  EXPECT_TRUE(gun.can_fire);
  EXPECT_EQ(gun.player_pos, player.transform().position());
  f.run_game_seconds(1);
  EXPECT_FALSE(w.find_objects_of_type<game::enemy_bullet_mover>().empty()) << "it fired";
}

}  // namespace
