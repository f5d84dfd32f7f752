// Grenades, the air strike jet, the rocket blast, barrels and buildings: who is hurt by how much at
// which distance, and when.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/camera_motion.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_components.h"
#include "game/player/air_strike_movement.h"
#include "game/player/force_to_rigidbody.h"
#include "game/player/grenade.h"
#include "game/player/heli_destroy_trigger.h"
#include "game/player/on_barrel_explode.h"
#include "game/player/rocket_damage_controller.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// A soldier or vehicle that records what a blast sends it.
struct Victim : engine::Component {
  // Message names in order of arrival, so tests can check both that a message came and how often.
  std::vector<std::string> heard;
  float damage = 0;
  bool damage_was_int = false;

  // Blasts send damage as an integer or as a float, and the flag keeps which kind came last.
  // Amounts add up, so two float hits of 50 leave 100 and a false flag. A value of another type is
  // still logged but adds nothing.
  void damage_is(engine::Value v) {
    heard.push_back("damage_is");
    if (const auto* i = v.get_if<int32_t>()) damage += float(*i), damage_was_int = true;
    if (const auto* f = v.get_if<float>()) damage += *f, damage_was_int = false;
  }
  void die_with_air_strike() { heard.push_back("die_with_air_strike"); }
  void die_with_building() { heard.push_back("die_with_building"); }
  void die_with_barrel_explosion() { heard.push_back("die_with_barrel_explosion"); }
  void start_shooting() { heard.push_back("start_shooting"); }
  long count(const std::string& s) const { return std::count(heard.begin(), heard.end(), s); }

  // Messages are sent by name, so a method that a blast should reach has to be listed here under
  // that exact name.
  static void describe(engine::TypeInfo<Victim>& t) {
    t.operation("damage_is", &Victim::damage_is)
        .operation("die_with_air_strike", &Victim::die_with_air_strike)
        .operation("die_with_building", &Victim::die_with_building)
        .operation("die_with_barrel_explosion", &Victim::die_with_barrel_explosion)
        .operation("start_shooting", &Victim::start_shooting);
  }
};

// The sound object and the music: which cue a blast asks for.
struct Ears : engine::Component {
  std::vector<std::string> heard;
  void barrel_shot_sound() { heard.push_back("barrel_shot_sound"); }
  void building_blast_sound() { heard.push_back("building_blast_sound"); }
  void play_request_air_support() { heard.push_back("play_request_air_support"); }
  void play_blast_shot() { heard.push_back("play_blast_shot"); }
  // The argument is kept in the logged text, so a request for track 2 is compared as "change_music
  // 2".
  void change_music(int n) { heard.push_back("change_music " + std::to_string(n)); }
  static void describe(engine::TypeInfo<Ears>& t) {
    t.operation("barrel_shot_sound", &Ears::barrel_shot_sound)
        .operation("building_blast_sound", &Ears::building_blast_sound)
        .operation("play_request_air_support", &Ears::play_request_air_support)
        .operation("play_blast_shot", &Ears::play_blast_shot)
        .operation("change_music", &Ears::change_music);
  }
};

// Handed to the fixture's constructor, so the two recording components are known to the world
// before any object asks for them.
void register_blast_types(engine::Registry& r) {
  game::register_game_types(r);
  r.add<Victim>("Victim");
  r.add<Ears>("Ears");
}

// A world with the listeners a blast looks for by tag: a sound object, a music object and a main
// camera. The tests add victims and explosives, then read back what was recorded.
struct BlastWorld : sky_test::WorldFixture {
  Ears* sound = nullptr;
  Ears* music = nullptr;
  engine::CameraShake* shake = nullptr;

  BlastWorld() : sky_test::WorldFixture(register_blast_types) {
    engine::GameObject& s = world.create_object("sound");
    s.set_tag("interactive_sound");
    sound = &world.add_component<Ears>(s);
    engine::GameObject& m = world.create_object("music");
    m.set_tag("ingame_music");
    music = &world.add_component<Ears>(m);
    engine::GameObject& cam = world.create_object("camera");
    cam.set_tag("MainCamera");
    shake = &world.add_component<engine::CameraShake>(cam);
    // Starts switched off, so finding it enabled later proves that a blast turned it on.
    shake->set_enabled(false);
  }

  // The tag also serves as the object's name. Tests use "enemy_soldier" for soldiers and "Enemy"
  // for vehicles, and the blasts treat the two differently.
  Victim& victim(const char* tag, engine::vec3 at) {
    engine::GameObject& o = world.create_object(tag);
    o.set_tag(tag);
    o.transform().set_position(at);
    return world.add_component<Victim>(o);
  }
  Victim& soldier(float x) { return victim("enemy_soldier", {x, 0, 0}); }
  Victim& vehicle(float x) { return victim("Enemy", {x, 0, 0}); }
};

struct BandCase {
  float distance;
  float damage;  // what the victim takes
};

// Distances below 5 take 5000, from 5 up to but not including 10 take 50, and from 10 on nothing.
// The values 4.99 and 9.99 pin the inner side of each edge.
TEST(Grenade, BandsAreStrictForSoldiersAndVehicles) {
  // Exactly on the near edge is the far band; exactly on the far edge is outside.
  const BandCase cases[] = {{0, 5000}, {4.99f, 5000}, {5, 50}, {9.99f, 50}, {10, 0}, {30, 0}};
  BlastWorld f;
  std::vector<Victim*> soldiers, vehicles;
  // Soldiers stand along x and vehicles along z, so both sets have the same distances from the
  // grenade at the origin without sharing places, except at distance 0.
  for (const BandCase& c : cases) soldiers.push_back(&f.victim("enemy_soldier", {c.distance, 0, 0}));
  for (const BandCase& c : cases) vehicles.push_back(&f.victim("Enemy", {0, 0, c.distance}));
  engine::GameObject& g = f.world.create_object("grenade");
  auto& grenade = f.world.add_component<game::Grenade>(g);
  // The grenade destroys itself, so its end is checked through a reference that turns null and not
  // through g.
  engine::ObjectRef grenade_ref(&g);
  f.step();
  // The first step both starts the fuse at 1 and takes one frame off it.
  EXPECT_FLOAT_EQ(grenade.countDown, 1 - f.frame_time);
  // One frame and 0.9 s stay short of the fuse, and the next 0.2 s carry it past.
  f.run_game_seconds(0.9f);
  EXPECT_TRUE(soldiers[0]->heard.empty()) << "the fuse is 1 s";
  f.run_game_seconds(0.2f);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("distance " + std::to_string(cases[i].distance));
    EXPECT_EQ(soldiers[i]->damage, cases[i].damage);
    EXPECT_EQ(vehicles[i]->damage, cases[i].damage);
    // The count also shows that victims outside the blast get no message at all, not even one with
    // zero damage.
    EXPECT_EQ(soldiers[i]->count("damage_is"), cases[i].damage > 0 ? 1 : 0) << "once only";
    if (cases[i].damage > 0) {
      EXPECT_TRUE(soldiers[i]->damage_was_int);
    }
  }
  EXPECT_EQ(f.sound->heard, std::vector<std::string>{"barrel_shot_sound"});
  EXPECT_TRUE(f.shake->enabled()) << "the blast shakes the camera";
  EXPECT_FALSE(grenade_ref.get()) << "the grenade is gone";
}

// A soldier closer than the close band takes 1500, otherwise one closer than 15 takes 50. With the
// band at 0 even distance 0 is not below it, so that soldier takes 50. With the band at 4, a
// distance of 3.99 gives 1500 and 4 gives 50.
TEST(RocketBlast, StrictBandsAndTheDefaultCloseBandNeverKills) {
  struct Case {
    float close, distance, damage;
  };
  const Case cases[] = {{0, 0, 50}, {0, 14.99f, 50}, {0, 15, 0}, {4, 3.99f, 1500}, {4, 4, 50}, {4, 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("close band " + std::to_string(c.close) + ", distance " + std::to_string(c.distance));
    // Each case gets a fresh world, so damage and controller state do not carry over to the next
    // one.
    BlastWorld f;
    // The impact is at x 10, away from the controller's start at the origin, so distances come out
    // right only if they are measured from the impact. For distance 3.99 the soldier stands at
    // 13.99.
    Victim& soldier = f.victim("enemy_soldier", {10 + c.distance, 0, 0});
    // Placed exactly on the impact, where any splash meant for vehicles would have to reach it.
    Victim& vehicle = f.vehicle(10);
    engine::GameObject& ctrl = f.world.create_object("rocket_damage_controller");
    ctrl.set_tag("rocket_damage_controller");
    auto& rocket = f.world.add_component<game::rocket_damage_controller>(ctrl);
    rocket.min_explode_distance = c.close;
    engine::GameObject& impact = f.world.create_object("rocket");
    impact.transform().set_position({10, 0, 0});
    f.step();
    // The message carries the transform of the rocket's object. The controller moves there inside
    // the call, which is why its position is checked before any step.
    ctrl.send_message("rocket_hit", engine::Value(engine::TransformArg{engine::ObjectRef(&impact)}));
    EXPECT_EQ(ctrl.transform().position(), engine::vec3(10, 0, 0)) << "moved to the impact";
    EXPECT_TRUE(soldier.heard.empty()) << "the blast lands a frame later";
    f.step(2);
    EXPECT_EQ(soldier.damage, c.damage);
    EXPECT_FALSE(soldier.damage_was_int);
    // The controller's own damage_is keeps 1500 only when the close band was used, and stays 0 for
    // the 50 band and for a miss.
    EXPECT_EQ(rocket.damage_is, c.damage == 1500 ? 1500 : 0);
    EXPECT_TRUE(vehicle.heard.empty()) << "vehicles take only the direct hit";
  }
}

// Barrels and buildings share one component and differ by the is_building flag. Soldiers nearer
// than close die and those from close up to far take 50. The equal defaults of 6 leave no room for
// that second band.
engine::GameObject& barrel_at(BlastWorld& f, engine::vec3 at, bool building, float close = 6, float far = 6) {
  engine::GameObject& b = f.world.create_object(building ? "building" : "barrel");
  b.set_tag("explosion_barrel");
  b.transform().set_position(at);
  auto& e = f.world.add_component<game::on_barrel_explode>(b);
  e.is_building = building;
  e.min_explode_distance = close;
  e.max_explode_distance = far;
  return b;
}

// A soldier at 5.99 is inside the band and one at exactly 6 is outside. The alert has no such
// limit and reaches the soldier at 40 as well.
TEST(Barrel, DefaultBandsKillCloserThanSixAndAlertEveryoneElse) {
  BlastWorld f;
  Victim& near = f.soldier(5.99f);
  Victim& edge = f.soldier(6);
  Victim& far = f.soldier(40);
  engine::GameObject& barrel = barrel_at(f, {0, 0, 0}, false);
  // The barrel is destroyed by its own blast, so the later check goes through this reference.
  engine::ObjectRef ref(&barrel);
  f.step();
  barrel.send_message("explode_barrel");
  f.step(2);
  // Two replacement entries run two blasts: the kill and the alert come twice.
  EXPECT_EQ(near.count("die_with_barrel_explosion"), 2);
  // The alert goes out without regard to the kill, so the soldier who dies hears it too.
  EXPECT_EQ(near.count("start_shooting"), 2);
  EXPECT_EQ(edge.count("die_with_barrel_explosion"), 0);
  EXPECT_EQ(edge.damage, 0) << "with equal bands nobody takes the 50 band";
  EXPECT_EQ(edge.count("start_shooting"), 2);
  EXPECT_EQ(far.count("start_shooting"), 2);
  EXPECT_FALSE(ref.get()) << "the barrel is gone";
  EXPECT_EQ(f.sound->heard, (std::vector<std::string>{"barrel_shot_sound", "barrel_shot_sound"}));
  EXPECT_EQ(f.music->heard, (std::vector<std::string>{"change_music 2", "change_music 2"}));
}

// With bands of 3 and 10, a soldier at 9.99 is past the kill band and within the 50 band, while
// one at exactly 10 is outside both. The rocket message sets off a plain barrel just as a bullet
// does.
TEST(Barrel, FarBandHurtsFiftyStrictly) {
  BlastWorld f;
  Victim& inside = f.soldier(9.99f);
  Victim& edge = f.soldier(10);
  engine::GameObject& barrel = barrel_at(f, {0, 0, 0}, false, 3, 10);
  f.step();
  barrel.send_message("explode_barrel_rocket");
  f.step(2);
  EXPECT_EQ(inside.damage, 100) << "50 from each of the two blasts";
  EXPECT_FALSE(inside.damage_was_int);
  EXPECT_EQ(edge.damage, 0);
}

TEST(Building, FourteenBulletsLeaveItStandingTheFifteenthOrARocketBringsItDown) {
  BlastWorld f;
  Victim& near = f.soldier(2);
  engine::GameObject& shot = barrel_at(f, {0, 0, 0}, true);
  // The second building stands 100 away, so the soldier at x 2 is within the kill band of the
  // first one only.
  engine::GameObject& rocketed = barrel_at(f, {100, 0, 0}, true);
  engine::ObjectRef shot_ref(&shot), rocketed_ref(&rocketed);
  f.step();
  // All fourteen hits come without a step between them, so hits are counted per message and not
  // per frame.
  for (int i = 0; i < 14; ++i) shot.send_message("explode_barrel");
  // One frame more than the two in which a blast shows elsewhere, so silence here means that no
  // blast was started.
  f.step(3);
  ASSERT_TRUE(shot_ref.get()) << "14 hits: still standing";
  EXPECT_TRUE(near.heard.empty());
  shot.send_message("explode_barrel");
  f.step(2);
  EXPECT_FALSE(shot_ref.get());
  // Buildings also run two blasts, but they send their own death message in place of the barrel's.
  EXPECT_EQ(near.count("die_with_building"), 2);
  EXPECT_EQ(f.sound->heard[0], "building_blast_sound");
  rocketed.send_message("explode_barrel_rocket");
  f.step(2);
  EXPECT_FALSE(rocketed_ref.get()) << "a rocket brings a building down at once";
}

// Both messages arrive before the next step, while the barrel still exists. If each started its
// own blow-up, the soldier would hear the death message four times.
TEST(Barrel, GoesUpOnceWhenABulletAndARocketLandTogether) {
  BlastWorld f;
  Victim& near = f.soldier(1);
  engine::GameObject& barrel = barrel_at(f, {0, 0, 0}, false);
  f.step();
  barrel.send_message("explode_barrel");
  barrel.send_message("explode_barrel_rocket");
  f.step(2);
  EXPECT_EQ(near.count("die_with_barrel_explosion"), 2) << "one blow-up, two replacement entries";
}

// Adds a player and a jet launched towards him. Without a player the jet is aimed at the origin,
// which lets a test see how the strike ends when it has nobody to follow.
struct JetWorld : BlastWorld {
  engine::GameObject* player = nullptr;
  engine::GameObject* jet = nullptr;

  explicit JetWorld(bool with_player = true) {
    if (with_player) {
      player = &world.create_object("player");
      player->set_tag("Player");
      // Kept away from the origin, so path distances measured from the wrong point would show up
      // in the checks.
      player->transform().set_position({0, 35, -78});
    }
  }
  game::air_strike_movement& launch() {
    jet = &world.create_object("jet");
    const engine::vec3 aim = player ? player->transform().position() : engine::vec3(0);
    // The jet starts beside and slightly below its aim and is turned to face it before the
    // movement component is added, so place and heading are already set when that component
    // starts.
    jet->transform().set_position(aim + engine::vec3(-10, -2, 0));
    jet->transform().look_at(aim);
    return world.add_component<game::air_strike_movement>(*jet);
  }
};

// The strike begins between 1.4 and 1.52 s after the first frame. Vehicles are hit at once, while
// soldiers die one by one from a list taken at that moment.
TEST(AirStrike, KillsEverySoldierPresentOneEachTenthOfASecondAndHitsEveryVehicle) {
  JetWorld f;
  std::vector<Victim*> soldiers;
  // The distances run up to 300, far beyond the grenade and barrel bands, to show that range plays
  // no part for soldiers.
  for (float x : {5.f, 200.f, -300.f}) soldiers.push_back(&f.soldier(x));
  Victim& humvee = f.vehicle(500);
  auto& jet = f.launch();
  engine::ObjectRef jet_ref(f.jet);
  f.step();
  EXPECT_EQ(f.sound->heard, std::vector<std::string>{"play_request_air_support"});
  EXPECT_NEAR(glm::distance(jet.start_pos, f.player->transform().position()), 50, 1e-3);
  EXPECT_NEAR(glm::distance(jet.final_pos, f.player->transform().position()), 150, 1e-3);
  f.run_game_seconds(1.4f);
  EXPECT_FALSE(jet.can_move);
  EXPECT_TRUE(humvee.heard.empty()) << "the strike waits for the run";
  f.run_game_seconds(0.12f);
  ASSERT_TRUE(jet.call_destruction);
  // Standing 1 unit from the origin, this soldier would be an easy target if the list were still
  // being filled.
  Victim& late = f.soldier(1);  // arrives after the run has begun: not on the list
  EXPECT_EQ(humvee.damage, 4000);
  EXPECT_TRUE(humvee.damage_was_int);
  EXPECT_EQ(soldiers[0]->count("die_with_air_strike"), 1);
  // At most about 0.02 s of the strike has passed, so the first soldier's turn has come but the
  // third's has not.
  EXPECT_EQ(soldiers[2]->count("die_with_air_strike"), 0) << "one every 0.1 s";
  f.run_game_seconds(0.3f);
  for (Victim* s : soldiers) EXPECT_EQ(s->count("die_with_air_strike"), 1) << "wherever they are";
  EXPECT_EQ(late.count("die_with_air_strike"), 0);
  EXPECT_EQ(humvee.count("damage_is"), 1) << "the strike is delivered once";
  // The waits now add up to 8.32 s after the first frame, just past the jet's 8 s life.
  f.run_game_seconds(6.5f);
  EXPECT_FALSE(jet_ref.get()) << "the jet is gone 8 s after its start";
}

// With no player there is no run and no strike, so the soldier hears nothing. The jet must still
// remove itself on the usual 8 s timer, or it would stay in the world for good.
TEST(AirStrike, WithoutAPlayerLogsAndLeaves) {
  JetWorld f(false);
  Victim& s = f.soldier(3);
  f.launch();
  engine::ObjectRef jet_ref(f.jet);
  f.step();
  EXPECT_TRUE(f.logged("Player not found"));
  f.run_game_seconds(8.1f);
  EXPECT_TRUE(s.heard.empty());
  EXPECT_FALSE(jet_ref.get());
}

}  // namespace
