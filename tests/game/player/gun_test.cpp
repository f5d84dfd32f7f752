/*
 * Drives a gun through a small simulated world and checks its shots, reloads, zoom and switching.
 * Most tests set the mission level, profile and targets first, let make_gun build the gun and run
 * a frame, then turn the camera, call Shoot and step the world. A shot is judged by the bullet
 * copies it leaves, the gun's counters and state, and the messages caught by a listening
 * component. Mission level, zoom flag, golden-shot flag, head-shot count and rocket allowance are
 * static, so they belong to no single gun, and a test sets the ones it depends on before it fires.
 */
#include "game/player/gun.h"
#include "game/player/gun_handdle.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "engine/anim/animation_components.h"
#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/graphics.h"
#include "game/hud/in_game_gui.h"
#include "game/mission/enemy_spawner.h"
#include "game/mission/game_manager.h"
#include "game/mission/tutorial.h"
#include "game/player/fps_input_controller.h"
#include "game/player/golden_effect_controller.h"
#include "game/player/player_bullet_mover.h"
#include "game/player/simple_bullet_mover.h"
#include "game/player/zoom_in_out.h"
#include "game/profile/game_data.h"
#include "game/register_game_types.h"
#include "tests/game/player/gun_rig.h"
#include "tests/support/world_fixture.h"

namespace {

// Hears what the gun sends to the player, the enemies and the golden bullet.
struct Ear : engine::Component {
  // One entry per hit in order of arrival, so comparing the whole list checks the number of hits
  // as well as their size.
  std::vector<float> damage;
  int alarms = 0, golden_stops = 0;
  void make_damage(float d) { damage.push_back(d); }
  void start_shooting() { ++alarms; }
  void golden_shot_stop_navmesh_agent() { ++golden_stops; }
  // Messages find their handler by name, so these strings must match the ones the gun sends; a
  // mismatch would leave the counters at zero.
  static void describe(engine::TypeInfo<Ear>& t) {
    t.operation("make_damage", &Ear::make_damage)
        .operation("start_shooting", &Ear::start_shooting)
        .operation("golden_shot_stop_navmesh_agent", &Ear::golden_shot_stop_navmesh_agent);
  }
};

// Handed to the world fixture so that Ear can be added and messaged like the game's own
// components.
void register_gun_types(engine::Registry& r) {
  game::register_game_types(r);
  r.add<Ear>("Ear");
}

// Picks the clip prefix, the clips and the weapon flags in make_gun.
enum class Kind { bolt, rifle, rocket };

// Frames for the view to reach its zoom: a tenth of the way each frame.
constexpr int kSettleFrames = 90;

// Gives each test a fresh world with a camera, a player who hears damage, and two bullet
// templates. No gun exists yet, so a test can still change the level, profile and rocket stock
// that its gun will start with.
class GunTest : public ::testing::Test {
 protected:
  // Must stay the first member: w refers into it, and cam and player are created through w while
  // the members are initialised in this order.
  sky_test::WorldFixture f{register_gun_types};
  engine::World& w = f.world;
  engine::GameObject& cam = w.create_object("cam");
  engine::GameObject& player = w.create_object("player");
  engine::GameObject* bullet = nullptr;
  engine::GameObject* golden = nullptr;

  // Level 3 is the default for each test, because level_no is static and would otherwise keep the
  // value of the test before. The camera's 60 degrees is the unzoomed view that the zoom tests
  // expect to return to.
  GunTest() {
    f.install_systems();
    w.set_tag(cam, "MainCamera");
    w.add_component<engine::Camera>(cam).field_of_view = 60;
    w.set_tag(player, "Player");
    w.add_component<Ear>(player);
    bullet = &game_test::bullet_template(w);
    // As a prototype the golden template is not found by type searches, so a test that counts
    // golden bullets sees only fired copies. The ordinary template is marked the same way.
    golden = &w.create_object("golden_tmpl");
    w.add_component<game::simple_bullet_mover>(*golden);
    w.mark_prototype(*golden);
    game::GameManager::level_no = 3;
  }

  // Writes the profile levels before the gun exists, so the gun starts with them. Calling it again
  // rewrites both levels, with 1 for those not given.
  game::Gun& make_gun(Kind kind, int clip_level = 1, int damage_level = 1) {
    game::game_data* stats = game::game_data::get_Instance(w);
    stats->ist_clip_size = clip_level;
    stats->ist_damage = damage_level;
    const char* prefix = kind == Kind::bolt ? "sniper_" : kind == Kind::rifle ? "rifle_" : "rpg_";
    const std::vector<std::string> clips = kind == Kind::bolt
                                               ? std::vector<std::string>{"idle", "shoot", "bolt", "reload"}
                                               : std::vector<std::string>{"idle", "shoot", "reload"};
    game::Gun& gun = game_test::add_gun(w, player.transform(), cam, prefix, clips, bullet);
    // Exactly one kind matches each of these three flags. Only the launcher has finite ammunition,
    // so its pack shrinks with reloads while the bolt rifle's stays at 90.
    gun.SemiAuto = kind == Kind::rifle;
    gun.is_snipper = kind == Kind::bolt;
    gun.is_rocket_launcher = kind == Kind::rocket;
    gun.InfinityAmmo = kind != Kind::rocket;
    gun.golden_bullet_obj = golden->ref();
    // One frame for the gun to start, since callers read ClipSize, AmmoPack or level_rockets
    // straight afterwards.
    f.step();
    return gun;
  }

  // The cube reaches 1 unit from its centre each way: at z 20 its near face is at z 19, and a
  // torso at y 0 and a head at y 3 leave a gap between y 1 and y 2. The tag decides how the gun
  // treats a hit.
  engine::GameObject& box(const std::string& name, const std::string& tag, engine::vec3 at,
                          engine::Transform* parent = nullptr) {
    engine::GameObject& o = w.create_object(name, parent);
    w.set_tag(o, tag);
    o.transform().set_position(at);
    w.add_component<engine::BoxCollider>(o).size = {2, 2, 2};
    return o;
  }

  // Turning the camera is enough to aim, because the gun shoots along its NormalCamera and not
  // along its own transform.
  void aim_at(engine::vec3 p) { cam.transform().look_at(p); }

  // The bullets in flight, newest last.
  std::vector<game::player_bullet_mover*> bullets() {
    return w.find_objects_of_type<game::player_bullet_mover>();
  }

  // Holds the trigger until a reload starts; returns the game times of the shots fired and counts the
  // bolt cycles begun.
  std::vector<double> fire_until_reload(game::Gun& gun, int* bolts = nullptr) {
    // Calls Shoot on each frame and lets the gun refuse when it is not ready; a changed timefire
    // is the sign that a shot went off. The loop also stops at 120 seconds of game time, so a gun
    // that never reloads fails the test instead of hanging it.
    std::vector<double> shots;
    int prev = gun.gunState;
    while (gun.gunState != game::Gun::kReloadDue && gun.gunState != game::Gun::kReloading &&
           w.time().time < 120) {
      const double before = gun.timefire;
      gun.Shoot();
      if (gun.timefire != before) shots.push_back(gun.timefire);
      f.step();
      // A bolt lasts many frames, so only the change into kBolt counts, not each frame spent in
      // it.
      if (bolts && gun.gunState == game::Gun::kBolt && prev != game::Gun::kBolt) ++*bolts;
      prev = gun.gunState;
    }
    return shots;
  }
};

// With clip level 5 the chamber starts with five rounds and each bolt brings five more for one
// unit of Clip. Five bolts use up the magazine: 5 + 5 x 5 = 30 shots.
TEST_F(GunTest, BoltActionFiresFivePerBoltThirtyPerReloadAndRefillsWithoutTouchingThePack) {
  box("wall", "wall", {0, 0, 20});
  game::Gun& gun = make_gun(Kind::bolt, 5);
  ASSERT_EQ(gun.ClipSize, 5);
  int bolts_seen = 0;
  std::vector<double> shots = fire_until_reload(gun, &bolts_seen);
  ASSERT_EQ(shots.size(), 30u);
  EXPECT_EQ(bolts_seen, 5);
  // Covers only the gaps within the first chamber load, shots 0 to 4. Shot 5 waits for a bolt as
  // well, and the 1e-6 allows for rounding.
  for (size_t i = 1; i < 5; ++i) EXPECT_GE(shots[i] - shots[i - 1], 0.8 - 1e-6);
  EXPECT_GT(shots[5] - shots[4], 0.8 + 0.5);  // a bolt came between
  EXPECT_EQ(gun.Clip, 0);
  while (gun.gunState != game::Gun::kReady && w.time().time < 200) f.step();
  EXPECT_EQ(gun.Clip, 5);
  EXPECT_EQ(gun.AmmoPack, 90);
  // The magazine is back, but the chamber is empty: a bolt cycle comes before the next shot.
  EXPECT_EQ(gun.AmmoIn, 0);
  // One frame is enough for the bolt to begin, and beginning it already takes one from the
  // refilled magazine, 5 to 4.
  f.step();
  EXPECT_EQ(gun.gunState, game::Gun::kBolt);
  EXPECT_EQ(gun.Clip, 4);
}

// The 61 shots are the magazine of 60 and one round more. With no bolt between them, each gap must
// stay below 0.3 seconds.
TEST_F(GunTest, AutomaticRifleEmptiesAFullMagazineInSixtyOneShotsAtItsFireRate) {
  box("wall", "wall", {0, 0, 20});
  game::Gun& gun = make_gun(Kind::rifle, 1);
  EXPECT_EQ(gun.ClipSize, 60);
  EXPECT_FLOAT_EQ(gun.range, 50);
  std::vector<double> shots = fire_until_reload(gun);
  ASSERT_EQ(shots.size(), 61u);
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_LT(shots[i] - shots[i - 1], 0.3);
  EXPECT_NE(gun.gunState, game::Gun::kCooldown);
}

// Here level is the mission level and damage_level the profile's upgrade; body and head are the
// damage expected on the bullet itself.
struct DamageCase {
  Kind kind;
  int level;
  int damage_level;
  float body, head;
};

class GunDamage : public GunTest, public ::testing::WithParamInterface<DamageCase> {};

// Fires one shot at the torso and one at the head of the same soldier. The damage is read from the
// newest bullet straight after Shoot, before it can fly, so it must be settled at firing.
TEST_P(GunDamage, BodyAndHeadHitsCarryTheDamageDecidedAtFiring) {
  const DamageCase c = GetParam();
  game::GameManager::level_no = c.level;
  engine::GameObject& soldier = w.create_object("soldier");
  w.set_tag(soldier, "enemy_soldier");
  engine::GameObject& torso = box("torso", "body", {0, 0, 20}, &soldier.transform());
  box("head", "head", {0, 3, 20}, &soldier.transform());
  // The golden shot replaces the ordinary bullet when one soldier is left. A second soldier, far
  // off the line of fire at x 30, keeps the ordinary bullet coming.
  w.set_tag(box("other", "enemy_soldier", {30, 0, 20}), "enemy_soldier");  // no golden shot
  (void)torso;
  game::Gun& gun = make_gun(c.kind, 1, c.damage_level);
  // What matters is that a blip is set, not which object it is: without one the head shot would
  // deal its damage but go uncounted.
  gun.head_shot_obj = player.ref();
  aim_at({0, 0, 20});
  gun.Shoot();
  ASSERT_EQ(bullets().size(), 1u);
  EXPECT_FLOAT_EQ(bullets().back()->damage_is, c.body);
  EXPECT_EQ(bullets().back()->target_object.get(), &soldier);
  f.run_game_seconds(3);
  aim_at({0, 3, 20});
  // Clears the cooldown, the state and the empty chamber by hand, so the second shot cannot be
  // refused because of the first.
  gun.timefire = -100;
  gun.gunState = game::Gun::kReady;
  gun.AmmoIn = 1;
  gun.Shoot();
  ASSERT_FALSE(bullets().empty());
  EXPECT_FLOAT_EQ(bullets().back()->damage_is, c.head);
  EXPECT_EQ(game::Gun::head_shot_count, 1);
}

// Each head figure is the body figure plus 1000. The body figure depends on more than the upgrade:
// with damage level 2 on mission level 3 the bolt rifle does 200 and the rifle 140.
INSTANTIATE_TEST_SUITE_P(Levels, GunDamage,
                         ::testing::Values(DamageCase{Kind::bolt, 1, 3, 150, 1150},
                                           DamageCase{Kind::rifle, 2, 2, 150, 1150},
                                           DamageCase{Kind::bolt, 3, 2, 200, 1200},
                                           DamageCase{Kind::rifle, 3, 2, 140, 1140}));

// With no enemy at the root there is no body damage to add, so the bullet carries the bare head
// bonus of 1000. The same shot raises both the head-shot count and the run of misses.
TEST_F(GunTest, HeadOnANonEnemyRootDealsAThousandToTheRootAndCountsAsAMiss) {
  engine::GameObject& statue = w.create_object("statue");
  box("head", "head", {0, 0, 20}, &statue.transform());
  game::Gun& gun = make_gun(Kind::bolt);
  gun.head_shot_obj = player.ref();
  aim_at({0, 0, 20});
  gun.Shoot();
  ASSERT_EQ(bullets().size(), 1u);
  EXPECT_FLOAT_EQ(bullets().back()->damage_is, 1000);
  EXPECT_EQ(bullets().back()->target_object.get(), &statue);
  EXPECT_EQ(game::Gun::head_shot_count, 1);
  EXPECT_EQ(gun.cons_bullet_miss, 1);
}

// The 1100 is 100 for the body, at level 3 with damage level 1, plus the head bonus of 1000.
TEST_F(GunTest, MissingHeadShotBlipStillDealsTheDamageButIsNotCounted) {
  engine::GameObject& soldier = w.create_object("soldier");
  w.set_tag(soldier, "Enemy");
  box("head", "head", {0, 0, 20}, &soldier.transform());
  game::Gun& gun = make_gun(Kind::bolt);
  aim_at({0, 0, 20});
  gun.Shoot();
  EXPECT_TRUE(f.logged("head shot blip is missing"));
  EXPECT_EQ(game::Gun::head_shot_count, 0);
  ASSERT_EQ(bullets().size(), 1u);
  EXPECT_FLOAT_EQ(bullets().back()->damage_is, 1100);
}

// The soldier sits two levels below the object tagged "env". Taking the topmost parent as the
// target would give env, which is no enemy, and the hits would count as misses; the search has to
// stop at the soldier.
TEST_F(GunTest, ASoldierCarriedInsideTheBattlefieldTakesItsOwnHits) {
  engine::GameObject& env = w.create_object("env");
  w.set_tag(env, "env");
  engine::GameObject& wave = w.create_object("wave_0", &env.transform());
  engine::GameObject& soldier = w.create_object("soldier", &wave.transform());
  w.set_tag(soldier, "enemy_soldier");
  box("torso", "body", {0, 0, 20}, &soldier.transform());
  box("head", "head", {0, 3, 20}, &soldier.transform());
  w.set_tag(box("other", "enemy_soldier", {30, 0, 20}), "enemy_soldier");  // no golden shot
  // Clip level 5 puts both shots in one chamber load, so the second needs no bolt and the
  // one-second wait covers the 0.8 second fire gap.
  game::Gun& gun = make_gun(Kind::bolt, 5);
  gun.head_shot_obj = player.ref();
  for (engine::vec3 at : {engine::vec3(0, 0, 20), engine::vec3(0, 3, 20)}) {
    aim_at(at);
    f.run_game_seconds(1);
    gun.Shoot();
    ASSERT_FALSE(bullets().empty());
    EXPECT_EQ(bullets().back()->target_object.get(), &soldier);
  }
  EXPECT_EQ(gun.cons_bullet_miss, 0);
}

TEST_F(GunTest, TheTriggerIsDeadWhileAGoldenShotFlies) {
  box("wall", "sand", {0, 0, 20});
  game::Gun& gun = make_gun(Kind::rifle);
  aim_at({0, 0, 20});
  // Set by hand in place of a real golden shot. The flag is static, so it is also cleared again
  // before the test ends.
  game::golden_effect_controller::is_golden_bullet = true;
  gun.Shoot();
  EXPECT_TRUE(bullets().empty());
  game::golden_effect_controller::is_golden_bullet = false;
  gun.Shoot();
  EXPECT_EQ(bullets().size(), 1u);
}

// The expected list is all the damage the player has taken by the end; an empty list means no
// penalty.
struct PenaltyCase {
  Kind kind;
  int level;
  std::vector<float> expected;
};

class MissPenalty : public GunTest, public ::testing::WithParamInterface<PenaltyCase> {};

// The first wall hit only raises the alarm. The shot at y 40 passes far above the wall, whose top
// is at y 1: it adds to bullet_missed but neither hurts the player nor breaks the run. The second
// wall hit then brings the penalty, with bullet_missed at 3.
TEST_P(MissPenalty, TwoSceneryHitsInARowAfterTheAlarmHurtTheSniper) {
  const PenaltyCase c = GetParam();
  game::GameManager::level_no = c.level;
  box("wall", "sand", {0, 0, 20});
  game::Gun& gun = make_gun(c.kind, 5);
  auto fire_at = [&](engine::vec3 p) {
    aim_at(p);
    f.run_game_seconds(1);
    gun.Shoot();
  };
  fire_at({0, 0, 20});   // first scenery hit: the alarm goes off
  fire_at({0, 40, 20});  // the sky: used, but no miss in a row
  EXPECT_TRUE(player.get_component<Ear>()->damage.empty());
  fire_at({0, 0, 20});
  EXPECT_EQ(player.get_component<Ear>()->damage, c.expected);
  EXPECT_EQ(gun.bullet_missed, 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, MissPenalty,
                         ::testing::Values(PenaltyCase{Kind::bolt, 7, {12}}, PenaltyCase{Kind::bolt, 8, {6}},
                                           PenaltyCase{Kind::rifle, 3, {}}));

// The only enemy_soldier in the world counts as the last one. The golden bullet aims at the point
// hit, z 20 less half the box, so 19, and keeps the torso itself, where an ordinary bullet keeps
// the soldier at the root.
TEST_F(GunTest, TheLastSoldierGetsTheGoldenShotAndNoOrdinaryBullet) {
  engine::GameObject& soldier = w.create_object("soldier");
  w.set_tag(soldier, "enemy_soldier");
  w.add_component<Ear>(soldier);
  engine::GameObject& torso = box("torso", "body", {0, 0, 20}, &soldier.transform());
  game::Gun& gun = make_gun(Kind::bolt);
  aim_at({0, 0, 20});
  gun.Shoot();
  EXPECT_TRUE(bullets().empty());
  EXPECT_EQ(soldier.get_component<Ear>()->alarms, 1);
  EXPECT_EQ(soldier.get_component<Ear>()->golden_stops, 1);
  auto golden_bullets = w.find_objects_of_type<game::simple_bullet_mover>();
  ASSERT_EQ(golden_bullets.size(), 1u);
  EXPECT_NEAR(golden_bullets[0]->final_target.z, 19, 1e-3);
  EXPECT_EQ(golden_bullets[0]->final_gb.get(), &torso);
}

// The launcher starts with a rocket in the tube besides the four in the pack. Firing empties the
// tube, and the reload moves one over: AmmoPack 4 to 3, AmmoIn back to 1.
TEST_F(GunTest, RocketLauncherFiresBothAtTheLastSoldierAndCountsRocketsFromTheProfile) {
  w.prefs().set_int("rocket_count", 4);
  engine::GameObject& soldier = w.create_object("soldier");
  w.set_tag(soldier, "enemy_soldier");
  box("torso", "body", {0, 0, 20}, &soldier.transform());
  game::Gun& gun = make_gun(Kind::rocket);
  EXPECT_EQ(gun.AmmoPack, 4);
  EXPECT_EQ(gun.Clip, 0);
  aim_at({0, 0, 20});
  gun.Shoot();
  EXPECT_EQ(bullets().size(), 1u);
  EXPECT_EQ(w.find_objects_of_type<game::simple_bullet_mover>().size(), 1u);
  f.run_game_seconds(3);  // reload from the pack
  EXPECT_EQ(gun.gunState, game::Gun::kReady);
  EXPECT_EQ(gun.AmmoIn, 1);
  EXPECT_EQ(gun.AmmoPack, 3);
}

// The level's rocket allowance is fired first; the player's own rockets only once it is used up.
struct RocketStock {
  // The expected shots are allowance plus owned, as in 2 + 2 = 4. With no allowance the rocket
  // already in the tube comes on top, so 0 and 2 give 3.
  int allowance, owned, fired;
};
class LauncherStock : public GunTest, public ::testing::WithParamInterface<RocketStock> {};

TEST_P(LauncherStock, FiresTheLevelsAllowanceBeforeThePlayersOwnRockets) {
  const RocketStock c = GetParam();
  game::enemy_spawner::max_rockets = c.allowance;
  w.prefs().set_int("rocket_count", c.owned);
  box("humvee", "Enemy", {0, 0, 20});
  game::Gun& gun = make_gun(Kind::rocket);
  aim_at({0, 0, 20});
  int fired = 0;
  for (double until = w.time().time + 60; w.time().time < until; f.step()) {
    const double before = gun.timefire;
    gun.Shoot();
    // The frame step sits in the loop header, so a refused shot still moves time on.
    if (gun.timefire == before) continue;
    ++fired;
    // While allowance rockets remain, the player's stock is not touched.
    if (fired < c.allowance) {
      EXPECT_EQ(gun.AmmoPack, c.owned) << "shot " << fired;
    }
  }
  EXPECT_EQ(fired, c.fired);
  EXPECT_EQ(gun.level_rockets, 0);
  EXPECT_EQ(gun.AmmoPack, 0);
}

// Without an allowance the launcher starts loaded, as before, and then reloads from the stock.
INSTANTIATE_TEST_SUITE_P(Stocks, LauncherStock,
                         ::testing::Values(RocketStock{3, 0, 3}, RocketStock{2, 2, 4}, RocketStock{5, 1, 6},
                                           RocketStock{0, 2, 3}));

// The HUD's rocket count is what is left of the allowance with the player's own rockets, after every
// shot and every rocket the level adds.
TEST_F(GunTest, TheHudCountsTheAllowanceLeftWithThePlayersOwnRockets) {
  engine::GameObject& hud = w.create_object("hud");
  // Kept inactive until rocket_count is assigned, so the HUD does not come to life without its
  // text.
  hud.set_active(false);
  w.set_tag(hud, "ingamegui");
  auto& gui = w.add_component<game::InGameGUI>(hud);
  engine::GameObject& count = w.create_object("rocket_count");
  w.add_component<engine::Text>(count);
  gui.rocket_count = count.ref();
  hud.set_active(true);
  game::enemy_spawner::max_rockets = 2;
  w.prefs().set_int("rocket_count", 1);
  box("humvee", "Enemy", {0, 0, 20});
  game::Gun& gun = make_gun(Kind::rocket);
  aim_at({0, 0, 20});
  auto shown = [&] { return count.get_component<engine::Text>()->text; };
  EXPECT_EQ(shown(), "3") << "two of the level's and one of the player's";
  std::vector<std::string> after_shots;
  for (double until = w.time().time + 30; w.time().time < until && after_shots.size() < 2; f.step()) {
    const double before = gun.timefire;
    gun.Shoot();
    // Read in the same frame as the shot, so the count must be refreshed by the shot itself and
    // not by a later update.
    if (gun.timefire != before) after_shots.push_back(shown());
  }
  EXPECT_EQ(after_shots, (std::vector<std::string>{"2", "1"}));
  // One rocket is left after the two shots, and two more make 3. They join the allowance, so the
  // stored count stays at 1.
  gun.increase_rockets(2);
  EXPECT_EQ(shown(), "3");
  EXPECT_EQ(w.prefs().get_int("rocket_count"), 1) << "the profile keeps only the player's own";
}

TEST_F(GunTest, IncreaseRocketsAddsToTheAllowance) {
  game::enemy_spawner::max_rockets = 1;
  game::Gun& gun = make_gun(Kind::rocket);
  EXPECT_EQ(gun.level_rockets, 0) << "the allowance's one rocket starts in the tube";
  gun.increase_rockets(2);
  EXPECT_EQ(gun.level_rockets, 2);
}

// Zooms through the gun hand, because the way out runs through the player: the gun sends
// "zoom_pressed", and the input controller added here passes it on.
TEST_F(GunTest, TheDialNarrowsTheStepsViewAndAnUpwardDragWidensItAndLeavesZoom) {
  auto& hand = w.add_component<game::GunHanddle>(player);
  w.add_component<game::FPSInputController>(player);
  hand.FPScamera = cam.ref();
  game::Gun& gun = make_gun(Kind::bolt);
  hand.Guns = {gun.game_object().ref()};
  hand.SwitchGun(0);
  f.step();
  engine::Camera& c = *cam.get_component<engine::Camera>();
  hand.Zoom();
  ASSERT_TRUE(game::Gun::Zooming);
  ASSERT_FLOAT_EQ(gun.zoom_threshold, 25);  // zoom level 1
  w.send_message(gun.game_object(), "fov_radial_slider_value", 60.0f);
  // Closing a tenth of the gap per frame leaves 0.9 to the 90th power, about 0.00008 of it, far
  // inside the 0.1 degree tolerance.
  f.step(kSettleFrames);
  // The dial's 60 of 100 applies that share of the 25 percent threshold: 40 x (1 - 0.15) = 34
  // degrees.
  EXPECT_NEAR(c.field_of_view, 40 * (1 - 0.6f * 0.25f), 0.1f);  // the first step's 40, narrowed
  EXPECT_TRUE(gun.called);
  w.send_message(gun.game_object(), "fov_radial_slider_value", -20.0f);
  f.step();
  EXPECT_FALSE(game::Gun::Zooming);  // the gun's "zoom_pressed" reached the player's input bridge
  f.step(kSettleFrames);
  EXPECT_NEAR(c.field_of_view, 60, 0.1f);
}

// Each step of the list is its own view, for the rifle as for the sniper rifle; steps stop at the ends.
class ZoomSteps : public GunTest, public ::testing::WithParamInterface<Kind> {};

// The first entry, with step 0, checks the view on entering zoom. The repeated 20 and 40 show that
// a step past either end changes nothing; ZoomDelta at the widest step does not leave zoom, unlike
// the minus button.
TEST_P(ZoomSteps, EveryStepShowsItsView) {
  game::Gun& gun = make_gun(GetParam());
  engine::Camera& c = *cam.get_component<engine::Camera>();
  gun.Zoom();
  for (auto [delta, fov] :
       {std::pair{0, 40.f}, {1, 30.f}, {1, 20.f}, {1, 20.f}, {-1, 30.f}, {-1, 40.f}, {-1, 40.f}}) {
    if (delta != 0) gun.ZoomDelta(delta);
    f.step(kSettleFrames);
    EXPECT_NEAR(c.field_of_view, fov, 0.1f) << "after a step of " << delta;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ZoomSteps, ::testing::Values(Kind::rifle, Kind::bolt));

// Zoom is a toggle, so the second call leaves it. The frame after each call gives the panel time
// to follow.
TEST_F(GunTest, TheSniperRifleShowsItsScopeWhileZoomed) {
  engine::GameObject& scope = w.create_object("zoom_panel");
  game::Gun& gun = make_gun(Kind::bolt);
  gun.zoom_panel = scope.ref();
  gun.Zoom();
  f.step();
  EXPECT_TRUE(scope.active_self());
  gun.Zoom();
  f.step();
  EXPECT_FALSE(scope.active_self());
}

// Plus first enters zoom at 40 and then steps to 30. Minus steps back to 40, and from that widest
// step it leaves zoom and returns to 60.
TEST_F(GunTest, ThePlusAndMinusButtonsStepTheViewInAndOutOfZoom) {
  auto& hand = w.add_component<game::GunHanddle>(player);
  hand.FPScamera = cam.ref();
  game::Gun& gun = make_gun(Kind::rifle);
  hand.Guns = {gun.game_object().ref()};
  hand.SwitchGun(0);
  auto button = [&](game::ZoomInOut::BtnType type) -> engine::Button& {
    engine::GameObject& b = w.create_object(type == game::ZoomInOut::zoomIn ? "zoom_in" : "zoom_out");
    auto& btn = w.add_component<engine::Button>(b);
    auto& z = w.add_component<game::ZoomInOut>(b);
    z.guiBtn = b.ref();
    z.btnType = type;
    return btn;
  };
  engine::Button& plus = button(game::ZoomInOut::zoomIn);
  engine::Button& minus = button(game::ZoomInOut::zoomOut);
  f.step();
  engine::Camera& c = *cam.get_component<engine::Camera>();
  // A click inside one frame, as a quick mouse click is.
  auto press = [&](engine::Button& b) {
    b.pointer_down();
    b.pointer_up(true);
    f.step(kSettleFrames);
  };
  press(plus);
  EXPECT_TRUE(game::Gun::Zooming);
  EXPECT_NEAR(c.field_of_view, 40, 0.1f);
  press(plus);
  EXPECT_NEAR(c.field_of_view, 30, 0.1f);
  press(minus);
  EXPECT_NEAR(c.field_of_view, 40, 0.1f);
  press(minus);
  EXPECT_FALSE(game::Gun::Zooming);
  EXPECT_NEAR(c.field_of_view, 60, 0.1f);
}

// Whatever becomes of the bolt clip once the bolt has begun, the bolt ends and the rifle fires again.
struct BoltInterruption {
  const char* name;
  // Runs two frames into the bolt and may switch guns, touch the animation or step the world.
  std::function<void(game::GunHanddle&, game::Gun& sniper, engine::World&, sky_test::WorldFixture&)> act;
};

// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const BoltInterruption& c, std::ostream* os) {
  *os << c.name;
}

class BoltInterrupted : public GunTest, public ::testing::WithParamInterface<BoltInterruption> {};

// Starts a bolt in the normal way, disturbs it, and waits until the rifle is ready with a round in
// the chamber. Clip goes from 3 to 2; a restarted bolt that took from the magazine again would
// leave 1.
TEST_P(BoltInterrupted, TheBoltStillEndsAndTheRifleFiresAgain) {
  box("wall", "wall", {0, 0, 20});
  auto& hand = w.add_component<game::GunHanddle>(player);
  hand.FPScamera = cam.ref();
  game::Gun& sniper = make_gun(Kind::bolt);
  // Serves only as the other gun to switch to.
  game::Gun& launcher = make_gun(Kind::rocket);
  hand.Guns = {sniper.game_object().ref(), launcher.game_object().ref()};
  hand.SwitchGun(0);
  f.step();
  // As in play: a shot empties the chamber, and the bolt begins once the cooldown is over.
  sniper.Clip = 3;
  sniper.AmmoIn = 1;
  aim_at({0, 0, 20});
  sniper.Shoot();
  ASSERT_EQ(sniper.AmmoIn, 0);
  for (double until = w.time().time + 2; w.time().time < until && sniper.gunState != game::Gun::kBolt;)
    f.step();
  ASSERT_EQ(sniper.gunState, game::Gun::kBolt);
  f.step(2);
  GetParam().act(hand, sniper, w, f);
  // The bolt clip lasts 0.6 s; two seconds cover it and any bolt begun anew.
  auto can_fire = [&] { return sniper.gunState == game::Gun::kReady && sniper.AmmoIn > 0; };
  for (double until = w.time().time + 2; w.time().time < until && !can_fire();) f.step();
  EXPECT_TRUE(can_fire()) << "state " << sniper.gunState << ", AmmoIn " << sniper.AmmoIn;
  EXPECT_EQ(sniper.Clip, 2) << "one bolt cycle, however often it was begun";
  const double before = sniper.timefire;
  sniper.Shoot();
  EXPECT_NE(sniper.timefire, before) << "the rifle fires again";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoltInterrupted,
    ::testing::Values(
        BoltInterruption{"SwitchedAwayAndBack",
                         [](game::GunHanddle& hand, game::Gun&, engine::World&, sky_test::WorldFixture& fx) {
                           hand.SwitchGun(1);
                           fx.step(30);
                           hand.SwitchGun(0);
                         }},
        BoltInterruption{"ClipStopped",
                         [](game::GunHanddle&, game::Gun& sniper, engine::World&, sky_test::WorldFixture&) {
                           // The gun stays active while its clip is cut off, so the bolt has to
                           // end without the clip playing through.
                           sniper.game_object().get_component<engine::Animation>()->stop();
                         }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GunTest, AReloadDueWhileZoomedLeavesZoomFirst) {
  box("wall", "wall", {0, 0, 20});
  game::Gun& gun = make_gun(Kind::bolt);
  gun.Zoom();
  // Emptying both the magazine and the chamber makes the reload due without firing; a magazine
  // with rounds left would lead to a bolt instead.
  gun.Clip = 0;
  gun.AmmoIn = 0;
  f.step(2);
  EXPECT_FALSE(game::Gun::Zooming);
  EXPECT_EQ(gun.gunState, game::Gun::kReloading);
}

TEST_F(GunTest, SwitchingToTheThirdGunTellsTheHudAndTheChoiceSelectsTheWeapon) {
  auto& hand = w.add_component<game::GunHanddle>(player);
  hand.FPScamera = cam.ref();
  game::Gun& a = make_gun(Kind::rifle);
  game::Gun& b = make_gun(Kind::bolt);
  game::Gun& c = make_gun(Kind::rocket);
  hand.Guns = {a.game_object().ref(), b.game_object().ref(), c.game_object().ref()};
  hand.SwitchGun(1);
  EXPECT_EQ(hand.CurrentGun(), &b);
  EXPECT_FALSE(a.game_object().active_self());
  EXPECT_TRUE(b.game_object().active_self());
  // The profile stores 2 for the gun at index 1.
  EXPECT_EQ(w.prefs().get_int("weapon_sel_1"), 2);
  // Without an index the switch does not simply count upwards: two steps up from b would pass c
  // and wrap round to a, but c is expected.
  hand.SwitchGun();
  hand.SwitchGun();
  EXPECT_EQ(hand.CurrentGun(), &c);
}

// A mission resumed at any stored tutorial step stays there when the gun hand takes up its gun; at the
// switching steps (2 and 4) the player's first switch then moves it on.
TEST(GunHandTutorial, TakingUpTheChosenGunAtTheStartIsNotASwitch) {
  for (int at = 1; at <= 5; ++at) {
    // A new world for each step, so no stored progress or gun choice carries over from the pass
    // before.
    sky_test::WorldFixture g{register_gun_types};
    g.install_systems();
    engine::World& gw = g.world;
    game::GameManager::level_no = 1;
    gw.prefs().set_int("tut", at);
    engine::GameObject& tut_obj = gw.create_object("tutorial");
    gw.set_tag(tut_obj, "tutorial");
    gw.add_component<game::tutorial>(tut_obj);
    engine::GameObject& view = gw.create_object("cam");
    gw.add_component<engine::Camera>(view);
    engine::GameObject& ship = gw.create_object("player");
    auto& hand = gw.add_component<game::GunHanddle>(ship);
    hand.FPScamera = view.ref();
    // Guns is not filled in here, unlike in the tests above: the hand has to collect the guns
    // itself and choose one within the two frames that follow.
    for (const char* prefix : {"rifle_", "sniper_", "rpg_"})
      game_test::add_gun(gw, ship.transform(), view, prefix, {"idle", "shoot", "reload"});
    g.step(2);
    ASSERT_NE(hand.CurrentGun(), nullptr);
    EXPECT_EQ(gw.prefs().get_int("tut"), at) << "resumed at step " << at;
    hand.next_gun();
    // Steps 2 and 4 move on to 3 and 5 at the first real switch, while 1, 3 and 5 stay as they
    // are.
    const bool switching_step = at == 2 || at == 4;
    EXPECT_EQ(gw.prefs().get_int("tut"), switching_step ? at + 1 : at) << "switch at step " << at;
  }
}

}  // namespace
