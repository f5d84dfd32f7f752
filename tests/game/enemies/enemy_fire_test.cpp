/*
 * Fires the real bullet and rocket templates at a player with a trigger box, then tests blasts,
 * hit points and the vehicle gun that launches those templates. Results are read from receivers
 * that record damage, explosions and heavy fire in static fields, because the projectiles are
 * often gone by the time a test looks. The tests set the level, the play mode and the projectile's
 * target first and then run the game clock. Blast tests call the damage component directly, while
 * gun tests count the copies that start.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "game/common/shared_statics.h"
#include "game/enemies/damage.h"
#include "game/enemies/damage_manager.h"
#include "game/enemies/enemy_bullet_mover.h"
#include "game/enemies/enemy_weapon_controller.h"
#include "game/mission/game_manager.h"
#include "tests/game/probe.h"
#include "tests/support/world_fixture.h"

namespace {

// Stands in for the player's health and the camera's sound player: records what reaches them.
struct fire_receiver : engine::Component {
  // Shared by every receiver in the world, so a test reads one list whichever object was hit.
  // Statics outlive the world, and values carry over until reset_statics clears them.
  static inline std::vector<float> damage;
  static inline int heavy_fire = 0;
  // Names are kept in order of arrival, so a test can check who heard the blast first.
  static inline std::vector<std::string> exploded;
  void make_damage(float d) { damage.push_back(d); }
  void play_under_heavy_fire() { ++heavy_fire; }
  void explode() { exploded.push_back(game_object().name()); }
  static void reset_statics() {
    damage.clear();
    heavy_fire = 0;
    exploded.clear();
  }
  static void describe(engine::TypeInfo<fire_receiver>& t) {
    t.operation("make_damage", &fire_receiver::make_damage)
        .operation("play_under_heavy_fire", &fire_receiver::play_under_heavy_fire)
        .operation("explode", &fire_receiver::explode);
  }
};

// Put on the projectile templates: counts the copies as they start flying.
struct projectile_count : engine::Component {
  static inline int bullets = 0, rockets = 0;
  // The conditional picks which counter to raise; a copy without a mover counts as a bullet.
  void start() {
    auto* m = game_object().get_component<game::enemy_bullet_mover>();
    (m && m->is_rocket ? rockets : bullets) += 1;
  }
  static void reset_statics() { bullets = rockets = 0; }
};

// Counts entries per object, so a contact that is lost and made again shows as a second entry.
struct enter_count : engine::Component {
  int enters = 0;
  void on_trigger_enter(const engine::Contact&) { ++enters; }
};

void register_fire_test_types(engine::Registry& r) {
  game_test::register_game_and_probes(r);
  r.add<fire_receiver>("fire_receiver");
  r.add<projectile_count>("projectile_count");
  r.add<enter_count>("enter_count");
}

// With half a size of 1, the box runs from -1 to 1 in x, 9 to 11 in y and 29 to 31 in z.
const engine::vec3 kBody{0, 10, 30};  // centre of the player's 2 x 2 x 2 body

// The real projectile templates against a player whose body is a trigger box, as in the mission.
class EnemyFire : public ::testing::Test {
 protected:
  sky_test::WorldFixture f{register_fire_test_types};
  engine::World& w = f.world;
  engine::GameObject& player = w.create_object("player");

  void SetUp() override {
    f.install_systems();
    game::GameManager::level_no = 1;
    w.set_tag(player, "Player");
    player.transform().set_position(kBody);
    auto& body = w.add_component<engine::BoxCollider>(player);
    body.is_trigger = true;
    body.size = engine::vec3(2);
    w.add_component<fire_receiver>(player);
  }
  // The play mode is static, and one gun test changes it; putting it back keeps a failed test from
  // holding fire in the next one.
  void TearDown() override { game::InGameGUI_statics::Mode = 0; }

  // The target is set after the copy is made but before the next step, so the flight starts with
  // it. The reference dies with the projectile: take an ObjectRef first if the test looks at it
  // later.
  game::enemy_bullet_mover& shoot(const char* tmpl, engine::vec3 from, engine::vec3 target) {
    engine::GameObject* b = w.instantiate_template(tmpl, from, engine::quat_identity);
    EXPECT_NE(b, nullptr);
    auto* mover = b->get_component<game::enemy_bullet_mover>();
    mover->target = target;
    return *mover;
  }
  // Counts rockets too, since both templates carry the same mover.
  int bullets_alive() const { return int(w.find_objects_of_type<game::enemy_bullet_mover>().size()); }
};

struct FlightCase {
  const char* what;
  engine::vec3 from;  // relative to the body's centre
  engine::vec3 to;
  int hits;
};

class BulletFlight : public EnemyFire, public ::testing::WithParamInterface<FlightCase> {};

// Only a flight that enters the body's box hurts, once.
TEST_P(BulletFlight, HurtsOnlyWhenItPassesThroughTheBody) {
  // Offsets are added to the body's centre, so the table reads as if the player stood at the
  // origin.
  const FlightCase& c = GetParam();
  shoot("enemy_bullet", kBody + c.from, kBody + c.to);
  f.run_game_seconds(1.0f);
  EXPECT_EQ(bullets_alive(), 0) << "the bullet ends at its target";
  // An assert on the count comes first, because the loop below would pass on an empty list.
  ASSERT_EQ(int(fire_receiver::damage.size()), c.hits) << c.what;
  for (float d : fire_receiver::damage) EXPECT_FLOAT_EQ(d, 3);
}

// The box reaches 1 unit from its centre. A line at 0.8 clips it, one at 1.4 misses, and a flight
// ending at -2 stops a unit below the lower face. The slanted hit crosses the centre exactly, five
// sevenths of the way along; the wide one has the same start but is about 4 units too low when it
// passes under the body.
INSTANTIATE_TEST_SUITE_P(
    Flights, BulletFlight,
    ::testing::Values(FlightCase{"straight up through and beyond", {0, -30, 0}, {0, 30, 0}, 1},
                      FlightCase{"rising through at a slant", {-20, -15, -25}, {8, 6, 10}, 1},
                      FlightCase{"stops at the body's centre", {0, -30, 0}, {0, 0, 0}, 1},
                      FlightCase{"just clips a corner", {-20, 0.8f, 0.8f}, {20, 0.8f, 0.8f}, 1},
                      FlightCase{"grazes past a side", {1.4f, -30, 0}, {1.4f, 30, 0}, 0},
                      FlightCase{"stops a unit short", {0, -30, 0}, {0, -2, 0}, 0},
                      FlightCase{"passes well wide", {-20, -15, -25}, {8, 0, 10}, 0}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a case name, so spaces and
      // apostrophes are replaced. A description with other punctuation needs another character
      // here.
      std::string n = info.param.what;
      for (char& ch : n)
        if (ch == ' ' || ch == '\'') ch = '_';
      return n;
    });

struct LevelCase {
  int level;
  bool boat;
  float damage;  // what a hit sends
};

class BulletDamage : public EnemyFire, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(BulletDamage, GrowsWithTheLevelWithinItsBoundsAndIsThreeOnTheBoat) {
  const LevelCase& c = GetParam();
  // Level and boat flag are both set before the first step of the flight.
  game::GameManager::level_no = c.level;
  auto& b = shoot("enemy_bullet", kBody + engine::vec3(0, -20, 0), kBody + engine::vec3(0, 20, 0));
  b.on_boat = c.boat;
  f.run_game_seconds(0.5f);
  ASSERT_EQ(fire_receiver::damage.size(), 1u);
  EXPECT_FLOAT_EQ(fire_receiver::damage[0], c.damage);
}

// The rows off the boat fit half the level, rounded down and held between 3 and 6: 7 gives 3, 8
// gives 4, 11 gives 5, 13 gives 6 and 40 stays at 6. Level 13 on the boat shows that the flag wins
// over the level.
INSTANTIATE_TEST_SUITE_P(Levels, BulletDamage,
                         ::testing::Values(LevelCase{1, false, 3}, LevelCase{7, false, 3},
                                           LevelCase{8, false, 4}, LevelCase{11, false, 5},
                                           LevelCase{13, false, 6}, LevelCase{40, false, 6},
                                           LevelCase{1, true, 3}, LevelCase{13, true, 3}));

// A soldier's body parts turn with every animation frame; their colliders must keep their contacts
// rather than be rebuilt (which reported a new entry each physics step).
TEST_F(EnemyFire, TurningColliderKeepsItsContact) {
  engine::GameObject& part = w.create_object("part");
  part.transform().set_position({0, 0, 0});
  part.transform().set_local_scale({0.44f, 0.6f, 0.26f});
  w.add_component<engine::BoxCollider>(part);
  auto& body = w.add_component<engine::Rigidbody>(part);
  // Kinematic, so the part goes where its transform says and does not fall out of the zone.
  body.is_kinematic = true;
  engine::GameObject& zone = w.create_object("zone");
  auto& trigger = w.add_component<engine::SphereCollider>(zone);
  trigger.is_trigger = true;
  // The part's corners are about 0.4 from its centre, well inside this radius at any angle, so a
  // second entry could come only from a rebuilt collider.
  trigger.radius = 3;
  auto& seen = w.add_component<enter_count>(zone);
  for (int i = 0; i < 40; ++i) {
    part.transform().set_rotation(engine::euler(7.f * float(i), 13.f * float(i), 3.f * float(i)));
    f.step();
  }
  EXPECT_EQ(seen.enters, 1);
}

// Start and target are both the origin, which leaves the bullet nowhere to go; its lifetime has to
// remove it, between 4.9 and 5.1 seconds.
TEST_F(EnemyFire, BulletWithoutATargetStaysAndIsRemovedAfterFiveSeconds) {
  auto& b = shoot("enemy_bullet", {0, 0, 0}, {0, 0, 0});
  const engine::ObjectRef ref = b.game_object().ref();
  f.run_game_seconds(4.9f);
  ASSERT_TRUE(ref.get());
  EXPECT_EQ(ref.get()->transform().position(), engine::vec3(0, 0, 0));
  f.run_game_seconds(0.2f);
  EXPECT_FALSE(ref.get());
}

// Rockets that land away from the player hurt it by 4 in about a quarter of the landings (the world's
// random source is seeded, so the count is the same every run), and always show their explosion.
TEST_F(EnemyFire, RocketLandingAwayFromThePlayerHurtsByFourInAQuarterOfTheCases) {
  constexpr int kRockets = 400;
  // Twenty lanes, 3 units apart, take 20 rockets each. They fly at height 0 and end at z = 0, far
  // from the body at height 10 and z = 30, so no damage here comes from passing through it.
  for (int i = 0; i < kRockets; ++i)
    shoot("enemy_rocket", {float(i % 20) * 3 + 1, 0, -10}, {float(i % 20) * 3 + 1, 0, 0});
  f.run_game_seconds(0.3f);
  EXPECT_EQ(bullets_alive(), 0);
  int explosions = 0;
  for (engine::GameObject* root : w.roots()) explosions += root->name() == "fx_explosion";
  EXPECT_EQ(explosions, kRockets);
  const int hits = int(fire_receiver::damage.size());
  // A quarter of 400 is 100, so 61 to 139 hits pass. The band is more than four standard
  // deviations wide on each side and still rules out a chance of a half or none.
  EXPECT_GT(hits, kRockets / 4 - 40);
  EXPECT_LT(hits, kRockets / 4 + 40);
  for (float d : fire_receiver::damage) EXPECT_FLOAT_EQ(d, 4);
}

TEST_F(EnemyFire, RocketThroughThePlayerHurtsAndBlowsUp) {
  auto& r = shoot("enemy_rocket", kBody + engine::vec3(0, -20, 0), kBody + engine::vec3(0, 20, 0));
  // Taken before the flight, because the mover reference is no use once the rocket is removed.
  const engine::ObjectRef ref = r.game_object().ref();
  game::DamageManager* crate = nullptr;
  {
    engine::GameObject& c = w.create_object("crate");
    // Three units to the side of the flight line, so the rocket cannot touch the crate and the
    // lost hit points must come from the blast.
    c.transform().set_position(kBody + engine::vec3(3, 0, 0));
    w.add_component<engine::BoxCollider>(c);
    crate = &w.add_component<game::DamageManager>(c);
  }
  f.run_game_seconds(0.5f);
  EXPECT_FALSE(ref.get()) << "the blast removed the rocket in the body";
  ASSERT_GE(fire_receiver::damage.size(), 1u);
  EXPECT_FLOAT_EQ(fire_receiver::damage[0], 10);  // a rocket keeps its own damage
  EXPECT_EQ(crate->HP, 80);                       // in the blast's reach
}

// ---------------------------------------------------------------- blast and hit points

class Blast : public EnemyFire {
 protected:
  // Makes a blast that has not gone off: the test triggers it by Active or by a contact. The
  // radius of 5 sets which targets are in reach.
  game::Damage& blast(engine::vec3 at, bool explosive) {
    engine::GameObject& b = w.create_object("rocket");
    b.transform().set_position(at);
    auto& d = w.add_component<game::Damage>(b);
    d.Explosive = explosive;
    d.ExplosionRadius = 5;
    return d;
  }
  game::DamageManager& target(const std::string& name, engine::vec3 at, int hp) {
    engine::GameObject& o = w.create_object(name);
    o.transform().set_position(at);
    w.add_component<engine::BoxCollider>(o);
    auto& m = w.add_component<game::DamageManager>(o);
    m.HP = hp;
    return m;
  }
};

// The near target at 3 units drops from 100 to 80, where a blast applied twice would leave 60; the
// one at 9 units is untouched. The crate stands at +z with gravity off, so a positive z speed can
// only be the push away from the centre.
TEST_F(Blast, ExplosiveBlastHurtsOnlyWhatIsInReachAndPushesBodiesOnce) {
  auto& near = target("near", {3, 0, 0}, 100);
  auto& far = target("far", {9, 0, 0}, 100);
  engine::GameObject& crate = w.create_object("crate");
  crate.transform().set_position({0, 0, 3});
  w.add_component<engine::BoxCollider>(crate);
  auto& body = w.add_component<engine::Rigidbody>(crate);
  body.use_gravity = false;
  f.step();
  auto& d = blast({0, 0, 0}, true);
  const engine::ObjectRef rocket = d.game_object().ref();
  d.Active();
  d.Active();  // a second call in the same contact: the area is hurt once
  f.step(2);
  EXPECT_EQ(near.HP, 80);
  EXPECT_EQ(far.HP, 100);
  EXPECT_GT(body.velocity().z, 0.f);
  EXPECT_FALSE(rocket.get());
}

// Hit points go from 30 to 10 and then below zero, so the second hit destroys the hut. Nothing
// hands the parent to the hut; the test just has an object of that name in the world.
TEST_F(Blast, DestroyedTargetLeavesItsRemainsUnderTheParentOnce) {
  engine::GameObject& parent = w.create_object("parent");
  engine::GameObject& remains = w.create_object("remains");
  // Marked as a prototype, since it serves as the pattern for the remains and is not itself part
  // of the scene.
  w.mark_prototype(remains);
  auto& t = target("hut", {2, 0, 0}, 30);
  t.Effect = remains.ref();
  const engine::ObjectRef hut = t.game_object().ref();
  f.step();
  t.take_damage(20);
  EXPECT_TRUE(hut.get());
  t.take_damage(20);
  t.take_damage(20);  // already spent in this frame: no second remains
  f.step();
  EXPECT_FALSE(hut.get());
  ASSERT_EQ(parent.transform().children().size(), 1u);
  EXPECT_EQ(parent.transform().children()[0]->transform().position(), engine::vec3(2, 0, 0));
}

// The contact is made by hand, so 150 falls to 50 without a physics step. The soldier has no
// collider and is not in the contact, which shows that explode reaches him another way.
TEST_F(Blast, CollisionWithAVehicleHurtsItAndTellsItToExplode) {
  auto& d = blast({0, 0, 0}, false);
  d.Damage = 100;
  auto& humvee = target("humvee", {1, 0, 0}, 150);
  w.set_tag(humvee.game_object(), "Enemy");
  w.add_component<fire_receiver>(humvee.game_object());
  engine::GameObject& soldier = w.create_object("soldier");
  w.set_tag(soldier, "enemy_soldier");
  w.add_component<fire_receiver>(soldier);
  engine::Contact c;
  c.other = humvee.game_object().ref();
  d.on_collision_enter(c);
  EXPECT_EQ(humvee.HP, 50);
  // The vehicle hears it as the thing hit; a blast above 80 reaches every soldier too.
  EXPECT_EQ(fire_receiver::exploded, (std::vector<std::string>{"humvee", "soldier"}));
}

// ---------------------------------------------------------------- vehicle guns

class VehicleGun : public EnemyFire {
 protected:
  // Wires a gun at the origin with one muzzle. The default range of 1000 takes in the player about
  // 31.6 units away, so range plays no part unless a test passes a smaller one.
  game::enemy_weapon_controller& gun(bool rockets, float min_distance = 1000) {
    engine::GameObject& cam = w.create_object("cam");
    w.set_tag(cam, "MainCamera");
    w.add_component<fire_receiver>(cam);
    engine::GameObject& g = w.create_object("gun");
    // Inactive until its fields are filled, so the weapon does not come alive with empty prefabs
    // or the wrong range.
    g.set_active(false);
    engine::GameObject& muzzle = w.create_object("muzzle", &g.transform());
    auto& c = w.add_component<game::enemy_weapon_controller>(g);
    for (const char* name : {"enemy_bullet", "enemy_rocket"}) {
      engine::GameObject* tmpl = w.template_root(name);
      // The counter goes on the template itself, so each copy the gun makes carries one.
      w.add_component<projectile_count>(*tmpl);
      (tmpl->name() == "enemy_bullet" ? c.bullet_prefab : c.rocket_prefab) = tmpl->ref();
    }
    c.bullet_pos = {muzzle.ref()};
    c.has_rocket = rockets;
    c.min_distance = min_distance;
    g.set_active(true);
    return c;
  }
};

// At 0.04 seconds a shot, a bullet is due every 8 frames, which makes 50 in the 400 frames. The
// lower bound of 40 leaves room for frame rounding but catches a gun that falls behind.
TEST_F(VehicleGun, FiresAtMostOneBulletPerFrameAndTwentyFivePerSecond) {
  auto& g = gun(false);
  f.frame_time = 0.005f;  // frames much shorter than the fire rate
  f.step();
  g.start_firing();
  f.step();
  const int first = projectile_count::bullets;
  for (int i = 0; i < 400; ++i) {  // two seconds
    const int before = projectile_count::bullets;
    f.step();
    EXPECT_LE(projectile_count::bullets - before, 1);
  }
  EXPECT_LE(projectile_count::bullets - first, 50);
  EXPECT_GE(projectile_count::bullets - first, 40);
  EXPECT_EQ(projectile_count::rockets, 0);
  EXPECT_EQ(fire_receiver::heavy_fire, 0) << "only rocket-capable weapons announce heavy fire";
}

TEST_F(VehicleGun, FiftiethBulletDrawsTheModeAgainAndHeavyFireIsAnnouncedOnce) {
  auto& g = gun(true);
  f.step();
  g.fire_rocket_on = false;  // in bullet mode, whatever the first draw was
  g.fire_rate = g.simple_fire_rate;
  g.start_firing();
  // Stepping until the counter reaches each shot lets the test see every value: the count runs 1
  // to 49 and is back at 0 on the fiftieth. Heavy fire stays at 1 throughout, so it is not
  // announced per bullet.
  for (int shot = 1; shot <= 50; ++shot) {
    while (g.bullet_counter < shot) f.step();
    EXPECT_EQ(g.number_of_fire, shot % 50);
    EXPECT_EQ(fire_receiver::heavy_fire, 1);
  }
  // The new draw may go either way, so the test checks that the rate matches the mode drawn: 3
  // seconds for rockets, 0.04 for bullets.
  EXPECT_FLOAT_EQ(g.fire_rate, g.fire_rocket_on ? 3.f : 0.04f);
}

TEST_F(VehicleGun, RocketModeFiresOneRocketThenDrawsAgain) {
  auto& g = gun(true);
  f.step();
  g.fire_rocket_on = true;
  g.fire_rate = g.rocket_fire_rate;
  g.next_fire_time = -10;  // due at once
  g.start_firing();
  f.step(2);
  EXPECT_EQ(projectile_count::rockets, 1);
  EXPECT_EQ(g.number_of_fire, 0);
  if (g.fire_rocket_on) {  // drawn rockets again: the next one waits three seconds
    f.run_game_seconds(2.9f);
    EXPECT_EQ(projectile_count::rockets, 1);
    f.run_game_seconds(0.2f);
    EXPECT_EQ(projectile_count::rockets, 2);
  }
}

// Nobody calls start_firing here: the gun turns itself on once the player comes from 31.6 to 15
// units, inside the range of 20.
TEST_F(VehicleGun, WaitsForThePlayerInRangeAndHoldsFireOutsidePlay) {
  auto& g = gun(false, 20);
  f.step(10);
  EXPECT_FALSE(g.can_fire);  // the player is 31.6 units away
  player.transform().set_position({0, 0, 15});
  f.step(5);
  EXPECT_TRUE(g.can_fire);
  game::InGameGUI_statics::Mode = 1;
  // One frame passes before the count is taken, so the half second that follows is spent wholly
  // outside play.
  f.step();
  const int before = projectile_count::bullets;
  f.run_game_seconds(0.5f);
  EXPECT_EQ(projectile_count::bullets, before);
  game::InGameGUI_statics::Mode = 0;
  f.run_game_seconds(0.5f);
  EXPECT_GT(projectile_count::bullets, before);
}

}  // namespace
