/*
 * Drives soldier components through hand-played animator states and checks when they fire, where
 * their bullets go, and when they run, crouch or react to a hit. The fixture builds a world with a
 * tagged player, camera and sound object, a bullet template and two attack point containers, then
 * assembles soldiers while inactive. A test plays a state, steps frames, and reads the soldier's
 * fields, the animator's flags and a static log that bullet copies fill as they start. The logs
 * and two game flags are static, so they must be back at rest before the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/anim/animation_components.h"
#include "engine/core/world.h"
#include "game/common/shared_statics.h"
#include "game/enemies/dest_positions.h"
#include "game/enemies/enemy_attacking_1.h"
#include "game/enemies/enemy_attacking_active_sol.h"
#include "game/enemies/enemy_attacking_tower.h"
#include "game/enemies/enemy_attacking_wave.h"
#include "game/enemies/enemy_bullet_mover.h"
#include "game/profile/game_data.h"
#include "tests/game/probe.h"
#include "tests/support/world_fixture.h"

namespace {

// On the bullet template: records each copy's target when it starts flying.
struct attack_shot_log : engine::Component {
  // Static because bullets are separate short-lived objects: the list outlasts them and keeps
  // their targets in firing order, which the every-fifth-bullet test relies on.
  static inline std::vector<engine::vec3> targets;
  void start() {
    if (auto* m = game_object().get_component<game::enemy_bullet_mover>()) targets.push_back(m->target);
  }
  // Tests compare against absolute totals, such as zero shots during a golden bullet, so the log
  // has to be empty when a test begins.
  static void reset_statics() { targets.clear(); }
};

struct attack_sound_log : engine::Component {
  static inline int fire_sounds = 0;
  void play_fire_sound() { ++fire_sounds; }
  static void reset_statics() { fire_sounds = 0; }
  static void describe(engine::TypeInfo<attack_sound_log>& t) {
    // Registered by name so that the sound can be requested without knowing this type; the counter
    // moves only if the requested name matches this string.
    t.operation("play_fire_sound", &attack_sound_log::play_fire_sound);
  }
};

void register_attack_test_types(engine::Registry& r) {
  game_test::register_game_and_probes(r);
  r.add<attack_shot_log>("attack_shot_log");
  r.add<attack_sound_log>("attack_sound_log");
}

// Player and camera differ by 2 in z, so a target reveals which one was aimed at: shots around the
// camera keep its z of 38, while a shot at the player has 40.
const engine::vec3 kPlayer{0, 20, 40};
const engine::vec3 kCamera{0, 21, 38};

// Soldiers on a controller whose states change only when the test plays them ("between" is a state
// of no interest), so each test walks the attack machine through exact state sequences.
class SoldierAttack : public ::testing::Test {
 protected:
  // Has to stay the first member: members are initialised in declaration order, and both the world
  // reference and the bullet template below are taken from this fixture.
  sky_test::WorldFixture f{register_attack_test_types, ENEMIES_TEST_DATA_DIR};
  engine::World& w = f.world;
  engine::GameObject& bullet = w.create_object("bullet");
  std::vector<game::dest_positions*> containers;

  void SetUp() override {
    f.install_systems();
    engine::GameObject& player = w.create_object("player");
    w.set_tag(player, "Player");
    player.transform().set_position(kPlayer);
    engine::GameObject& cam = w.create_object("cam");
    w.set_tag(cam, "MainCamera");
    cam.transform().set_position(kCamera);
    engine::GameObject& sound = w.create_object("sound");
    w.set_tag(sound, "interactive_sound");
    w.add_component<attack_sound_log>(sound);
    w.add_component<game::enemy_bullet_mover>(bullet);
    w.add_component<attack_shot_log>(bullet);
    // Marked once the mover and the log are both on it, so that the copies soldiers fire carry the
    // two components the tests depend on.
    w.mark_prototype(bullet);
    // Both containers receive the same points in the same order, so one spawn index is valid
    // whichever of the two tags a soldier type looks up.
    for (const char* tag : {"dest_pos", "dest_pos_active"}) {
      engine::GameObject& c = w.create_object(tag);
      w.set_tag(c, tag);
      containers.push_back(&w.add_component<game::dest_positions>(c));
    }
  }
  // The mission-end test sets this static flag and leaves it set; without the reset, later tests
  // would start with the mission already over.
  void TearDown() override { game::game_data::is_game_end = false; }

  // A new attack point in both containers; returns its spawn index.
  int add_attack_point(engine::vec3 at) {
    engine::GameObject& point = w.create_object("attack_point");
    point.transform().set_position(at);
    // Appends a list of one point, so a spawn index selects exactly one destination. The first
    // call yields index 0, the second 1, and the containers stay in step.
    for (game::dest_positions* c : containers) c->array_class_of_trans.push_back({{point.ref()}});
    return int(containers.front()->array_class_of_trans.size()) - 1;
  }
  template <class T>
  T& soldier(engine::vec3 at, engine::vec3 point) {
    const int spawn = add_attack_point(point);
    engine::GameObject& s = w.create_object("soldier");
    s.set_active(false);  // fields first, as a scene sets them before awake
    s.transform().set_position(at);
    w.add_component<engine::Animator>(s).controller = "attack_rig";
    T& a = w.add_component<T>(s);
    a.bullet_prefab = bullet.ref();
    engine::GameObject& fire_pos = w.create_object("fire_pos", &s.transform());
    a.bullet_fire_pos = fire_pos.ref();
    // Only types derived from burst_attack have a muzzle field, so the block is compiled for those
    // alone. The muzzle starts inactive, which lets a test see the flash being switched on.
    if constexpr (std::is_base_of_v<game::burst_attack, T>) {
      engine::GameObject& muzzle = w.create_object("muzzle", &fire_pos.transform());
      muzzle.set_active(false);
      a.muzzle = muzzle.ref();
    }
    // Must come before activation, like the other fields, so the soldier wakes with the index of
    // the point just added for it.
    a.my_spawn_id_is = spawn;
    s.set_active(true);
    return a;
  }
  // A soldier that has arrived at its attack point (its own spot) and waits for "shooting_state".
  template <class T>
  T& attacking(engine::vec3 at = {0, 0, 0}) {
    // Start and destination coincide, so there is no distance to cover and a few frames are enough
    // to end the run. The checks are EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    T& a = soldier<T>(at, at);
    f.step(6);
    EXPECT_FALSE(a.is_running);
    EXPECT_EQ(a.current_state_name, "shooting_state");
    return a;
  }
  static engine::Animator& anim(game::soldier_attack& a) { return *a.animator(); }
  // Plays `state` for `frames` frames.
  void pass(game::soldier_attack& a, const char* state, int frames) {
    anim(a).play(state);
    f.step(frames);
  }
  // Plays whatever state the soldier waits for, long enough for a burst window, then leaves it.
  void next_state(game::soldier_attack& a) {
    // A burst window takes max_shooting_allowed + 2 frames, so + 3 gets one frame past it. The
    // name is read before any frame is stepped, since stepping may change current_state_name.
    pass(a, a.current_state_name.c_str(), a.max_shooting_allowed + 3);
    pass(a, "between", 1);
  }
  static size_t shots() { return attack_shot_log::targets.size(); }
};

// Three attacks of two passes give the 6 bullets and 6 sounds checked at the end, so the stray
// passes must add to neither.
TEST_F(SoldierAttack, WaveSoldierFiresTwoSingleShotPassesBeforeEachCrouch) {
  auto& a = attacking<game::enemy_attacking_wave>();
  for (int attack = 0; attack < 3; ++attack) {
    const size_t before = shots();
    EXPECT_TRUE(anim(a).get_bool("attack"));
    EXPECT_EQ(a.max_shooting_allowed, 1);
    for (int p = 0; p < 2; ++p) {
      // Four frames are more than the one shot needs, so an increase of exactly one also shows
      // that a soldier does not fire again while the state goes on.
      pass(a, "shooting_state", 4);
      EXPECT_EQ(shots(), before + size_t(p) + 1) << "attack " << attack << " pass " << p;
      pass(a, "between", 1);
    }
    EXPECT_EQ(a.current_state_name, "crouch_state");
    EXPECT_FALSE(anim(a).get_bool("shoot"));
    EXPECT_FALSE(anim(a).get_bool("attack"));
    pass(a, "shooting_state", 3);  // a stray pass while a crouch is awaited fires nothing
    EXPECT_EQ(shots(), before + 2);
    // Plays the awaited crouch and leaves it, which brings "attack" back on for the check at the
    // top of the next round.
    next_state(a);
  }
  EXPECT_EQ(a.bullet_count, 6);
  EXPECT_EQ(attack_sound_log::fire_sounds, 6);
}

// Every fifth bullet at the player; the rest at whole-number offsets around the camera (bursts within
// m of it, single shots within [-2, 2) across and [-1.5, 0.5) up).
TEST_F(SoldierAttack, EveryFifthBulletFliesAtThePlayerTheRestNearTheCamera) {
  auto& burst = attacking<game::enemy_attacking_1>();
  // Read once and used as the bound for all 20 shots, so those shots must come from the attack
  // this value belongs to.
  const float m = float(burst.max_shooting_allowed);  // the first attack alone fires well over 20
  while (shots() < 20) next_state(burst);
  for (size_t i = 0; i < 20; ++i) {
    const engine::vec3 t = attack_shot_log::targets[i];
    // The list counts from 0 and bullets from 1, so indices 4, 9, 14 and 19 are the ones aimed at
    // the player.
    if ((i + 1) % 5 == 0) {
      EXPECT_EQ(t, kPlayer) << "bullet " << i + 1;
      continue;
    }
    const engine::vec3 d = t - kCamera;
    EXPECT_EQ(d.z, 0);
    EXPECT_EQ(d.x, std::floor(d.x));
    EXPECT_EQ(d.y, std::floor(d.y));
    EXPECT_TRUE(d.x >= -m && d.x < m && d.y >= -m && d.y < m) << "bullet " << i + 1;
  }

  // Emptied so that the indices below count the second soldier's shots from its first. The burst
  // soldier was left in "between" and adds none.
  attack_shot_log::targets.clear();
  auto& single = attacking<game::enemy_attacking_active_sol>({5, 0, 0});
  while (shots() < 10) next_state(single);
  for (size_t i = 0; i < 10; ++i) {
    const engine::vec3 d = attack_shot_log::targets[i] - kCamera;
    if ((i + 1) % 5 == 0) {
      EXPECT_EQ(attack_shot_log::targets[i], kPlayer);
      continue;
    }
    EXPECT_TRUE(d.x >= -2 && d.x < 2 && d.x == std::floor(d.x)) << d.x;
    // Height is checked by range alone; unlike x, it is not required to be a whole number, and its
    // bounds lie on halves.
    EXPECT_TRUE(d.y >= -1.5f && d.y < 0.5f) << d.y;
    EXPECT_EQ(d.z, 0);
  }
}

// A burst pass lasts m + 2 frames of the state; the first pass fires from its third frame on, once a
// frame, and the flash shows while it fires and goes out after.
TEST_F(SoldierAttack, BurstPassFiresOncePerFrameFromItsThirdFrameAndFlashesTheMuzzle) {
  auto& a = attacking<game::enemy_attacking_1>();
  const int m = a.max_shooting_allowed;
  EXPECT_TRUE(m >= 5 && m <= 7);
  anim(a).play("shooting_state");
  std::vector<int> per_frame;
  // With m = 5 this steps 7 frames: two without a shot, then five with one bullet each. Stepping
  // singly and storing the differences catches a double shot that a total would hide.
  for (int i = 0; i < m + 2; ++i) {
    const int before = a.bullet_count;
    f.step();
    per_frame.push_back(a.bullet_count - before);
    if (i >= 2) {
      EXPECT_TRUE(a.muzzle.get()->active_self()) << "frame " << i;
    }
  }
  EXPECT_EQ(per_frame[0], 0);
  EXPECT_EQ(per_frame[1], 0);
  for (int i = 2; i < m + 2; ++i) EXPECT_EQ(per_frame[size_t(i)], 1) << "frame " << i;
  EXPECT_FALSE(a.wait_for_anim_start);  // the window is over; the pass now waits for the state to end
  const int at_end = a.bullet_count;
  // The animator is still in the shooting state here, so the unchanged bullet count shows that the
  // closed window, not a change of state, ends the fire.
  f.step(3);
  EXPECT_EQ(a.bullet_count, at_end);
  EXPECT_FALSE(a.muzzle.get()->active_self());
  EXPECT_FLOAT_EQ(anim(a).speed, 0.7f);
}

TEST_F(SoldierAttack, BurstSoldierShootsMPlusOnePassesThenCrouches) {
  auto& a = attacking<game::enemy_attacking_1>();
  const int m = a.max_shooting_allowed;
  // The bound is inclusive: m = 5 gives six passes, p = 0 to 5. The name check at the top of each
  // pass would catch a crouch that came too early.
  for (int p = 0; p <= m; ++p) {
    EXPECT_EQ(a.current_state_name, "shooting_state") << "pass " << p;
    pass(a, "shooting_state", m + 3);
    pass(a, "between", 1);
  }
  EXPECT_EQ(a.current_state_name, "crouch_state");
  EXPECT_FALSE(a.wait);
  const size_t fired = shots();
  next_state(a);  // "attack" is off: the crouch fires nothing
  EXPECT_EQ(shots(), fired);
  EXPECT_EQ(a.current_state_name, "shooting_state");
  EXPECT_TRUE(anim(a).get_bool("attack"));
}

TEST_F(SoldierAttack, HitWhileShootingRaisesBeingHitForAFifthOfASecondOnly) {
  auto& a = attacking<game::enemy_attacking_1>();
  // Three frames reach the first firing frame of the burst, so the hit lands while bullets are
  // being fired.
  pass(a, "shooting_state", 3);
  const size_t before = shots();
  a.play_hit_2();
  EXPECT_TRUE(anim(a).get_bool("being_hit"));
  f.run_game_seconds(0.15f);
  EXPECT_TRUE(anim(a).get_bool("being_hit"));
  // Brings the time since the hit to about 0.25 s, past the 0.2 s the flag lasts; the check before
  // it, at 0.15 s, lies inside that time.
  f.run_game_seconds(0.1f);
  EXPECT_FALSE(anim(a).get_bool("being_hit"));
  EXPECT_GT(shots(), before);  // the burst went on
  EXPECT_EQ(a.current_state_name, "shooting_state");
  EXPECT_FALSE(a.is_running);
}

TEST_F(SoldierAttack, HitWhileRunningStopsTheRunUntilTheHitStateEnds) {
  auto& a = soldier<game::enemy_attacking_1>({0, 0, 0}, {0, 0, 20});
  f.step(5);
  ASSERT_TRUE(a.is_running);
  EXPECT_TRUE(anim(a).get_bool("running"));
  a.play_hit_2();
  // Taken after the hit, so any further movement counts as a failure. The soldier now waits for
  // "hit_state", and merely passing time must not release it.
  const engine::vec3 stopped = a.transform().position();
  f.step(10);
  EXPECT_EQ(a.transform().position(), stopped);
  EXPECT_EQ(a.current_state_name, "hit_state");
  pass(a, "hit_state", a.max_shooting_allowed + 3);
  EXPECT_EQ(a.transform().position(), stopped);
  EXPECT_TRUE(anim(a).get_bool("being_hit"));
  // Leaving the hit state is what resumes the run; a second frame gives the soldier time to move
  // measurably beyond where it stopped.
  pass(a, "between", 2);
  EXPECT_TRUE(a.is_running);
  EXPECT_FALSE(anim(a).get_bool("being_hit"));
  EXPECT_GT(a.transform().position().z, stopped.z);
  f.run_game_seconds(5);
  EXPECT_FALSE(a.is_running);  // arrived: the attack begins
  EXPECT_NEAR(a.transform().position().z, 20, 0.2f);
  EXPECT_EQ(a.current_state_name, "shooting_state");
}

TEST_F(SoldierAttack, MissionEndFreezesTheRouteSoldierButNotTheWaveSoldier) {
  auto& runner = soldier<game::enemy_attacking_1>({0, 0, 0}, {0, 0, 20});
  f.step(5);
  auto& wave = attacking<game::enemy_attacking_wave>({8, 0, 0});
  auto& burst = attacking<game::enemy_attacking_1>({-8, 0, 0});
  pass(burst, "shooting_state", 3);  // mid-burst

  // Set before the position and bullet count are read, so both are baselines from after the
  // mission's end. The burst soldier is already firing, so its count would rise if it were not
  // frozen.
  game::game_data::is_game_end = true;
  const engine::vec3 at = runner.transform().position();
  const int burst_bullets = burst.bullet_count;
  f.step(10);
  EXPECT_EQ(runner.transform().position(), at);
  EXPECT_EQ(burst.bullet_count, burst_bullets);
  pass(wave, "shooting_state", 2);
  EXPECT_EQ(wave.bullet_count, 1);
}

TEST_F(SoldierAttack, NothingMovesOrFiresWhileAGoldenShotIsInFlight) {
  auto& runner = soldier<game::enemy_attacking_1>({0, 0, 0}, {0, 0, 20});
  f.step(5);
  auto& burst = attacking<game::enemy_attacking_1>({-8, 0, 0});
  auto& single = attacking<game::enemy_attacking_wave>({8, 0, 0});
  auto& tower = attacking<game::enemy_attacking_tower>({16, 0, 0});
  // Raised after the soldiers are built, because attacking() needs frames in which they can arrive
  // and begin waiting for the shooting state.
  game::golden_effect_controller_statics::is_golden_bullet = true;
  const engine::vec3 at = runner.transform().position();
  for (game::soldier_attack* s : std::vector<game::soldier_attack*>{&burst, &single, &tower})
    pass(*s, "shooting_state", 10);
  EXPECT_EQ(shots(), 0u);
  EXPECT_EQ(runner.transform().position(), at);
  // Cleared here to show that the runner carries on from where it was held; the fixture's TearDown
  // does not reset this flag.
  game::golden_effect_controller_statics::is_golden_bullet = false;
  f.step(2);
  EXPECT_GT(runner.transform().position().z, at.z);
}

TEST_F(SoldierAttack, TowerSoldierMovesBetweenItsShootingPointsAfterEachCrouch) {
  engine::GameObject& p0 = w.create_object("slot0");
  p0.transform().set_position({3, 0, 0});
  engine::GameObject& p1 = w.create_object("slot1");
  p1.transform().set_position({-3, 0, 0});
  auto& a = soldier<game::enemy_attacking_tower>({0, 0, 0}, {0, 0, 0});
  // Assigned before the first step, so the list is in place when the soldier's first frame runs.
  a.shoot_point = {p0.ref(), p1.ref()};
  f.step();
  std::vector<float> visited;
  for (int attack = 0; attack < 3; ++attack) {
    // Read anew for each attack, as the number of passes and the length of a burst both depend on
    // it. With m = 2 the soldier shoots three passes of five frames before it crouches.
    const int m = a.max_shooting_allowed;
    EXPECT_TRUE(m >= 2 && m <= 4);
    for (int p = 0; p <= m; ++p) {
      pass(a, "shooting_state", m + 3);
      pass(a, "between", 1);
    }
    EXPECT_FALSE(anim(a).get_bool("hide"));
    next_state(a);
    EXPECT_TRUE(a.is_running);
    // Three seconds must cover the longest leg, the 6 m between x = 3 and x = -3. Three attacks
    // over two points also show the choice wrapping round: 3, -3, then 3 again.
    f.run_game_seconds(3);
    EXPECT_FALSE(a.is_running);
    visited.push_back(a.transform().position().x);
  }
  ASSERT_EQ(visited.size(), 3u);
  EXPECT_NEAR(visited[0], 3, 0.2f);
  EXPECT_NEAR(visited[1], -3, 0.2f);
  EXPECT_NEAR(visited[2], 3, 0.2f);
}

TEST_F(SoldierAttack, TowerSoldierWithoutShootingPointsFightsWhereItStands) {
  // Stands 2 m from its attack point on purpose: the unchanged position at the end shows that it
  // does not walk there either.
  auto& a = soldier<game::enemy_attacking_tower>({2, 0, 0}, {0, 0, 0});
  f.step();
  for (int attack = 0; attack < 2; ++attack) {
    for (int p = 0; p <= a.max_shooting_allowed; ++p) {
      pass(a, "shooting_state", a.max_shooting_allowed + 3);
      pass(a, "between", 1);
    }
    // The key is matched as text, so this spelling has to agree with the one the soldier sets.
    EXPECT_TRUE(anim(a).get_bool("one_farme"));
    next_state(a);
    EXPECT_FALSE(a.is_running);
    EXPECT_EQ(a.current_state_name, "shooting_state");
  }
  EXPECT_EQ(a.transform().position(), engine::vec3(2, 0, 0));
  EXPECT_GT(shots(), 0u);
}

TEST_F(SoldierAttack, SoldierWithoutAnAttackPointFightsWhereItStands) {
  auto& a = soldier<game::enemy_attacking_wave>({4, 0, 0}, {0, 0, 0});
  // The helper added a single point, index 0, so index 7 is out of range in both containers; the
  // soldier must log that and fight on the spot instead of running.
  a.my_spawn_id_is = 7;  // set before start: no list for it
  f.step();
  EXPECT_TRUE(f.logged("dest_positions: no attack point for spawn index 7"));
  EXPECT_FALSE(a.is_running);
  pass(a, "shooting_state", 1);
  EXPECT_EQ(a.bullet_count, 1);
  EXPECT_EQ(a.transform().position(), engine::vec3(4, 0, 0));
}

TEST_F(SoldierAttack, ActiveSoldierLeavesItsParentWhenEnabled) {
  engine::GameObject& group = w.create_object("group");
  group.transform().set_position({10, 0, 0});
  auto& a = soldier<game::enemy_attacking_active_sol>({0, 0, 0}, {0, 0, 0});
  // soldier() has already enabled it once without a parent, so it is switched off, put under the
  // group and switched on again to make the enabling step meet a parent.
  a.set_enabled(false);
  w.set_parent(a.game_object(), &group, true);
  a.set_enabled(true);
  EXPECT_EQ(a.transform().parent(), nullptr);
  // The group stands at x = 10, so a soldier whose world position was not kept through joining and
  // leaving it would end up away from the origin.
  EXPECT_EQ(a.transform().position(), engine::vec3(0, 0, 0));
}

}  // namespace
