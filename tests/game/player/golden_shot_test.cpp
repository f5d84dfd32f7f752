/*
 * Checks the sniper's golden shot, the slow-motion kill reserved for the last living soldier. The
 * shared fixture builds the tagged objects the shot depends on, and a shot then starts either from
 * the gun or from a golden bullet made by hand. The tests step frames until the bullet is gone and
 * then until its ride camera is gone. Two pieces of shared state mark these stages: the world's
 * time scale returns to 1 at the hit, while the static is_golden_bullet flag stays set until the
 * camera has finished. Further cases cover the decision to grant the shot, its sounds and the
 * reset at mission start.
 */
#include <gtest/gtest.h>

#include "engine/anim/animation_components.h"
#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/render/render_components.h"
#include "game/enemies/enemy_controller.h"
#include "game/mission/game_manager.h"
#include "game/player/bullet_manager.h"
#include "game/player/golden_bullet_setter.h"
#include "game/player/golden_effect_controller.h"
#include "game/player/gun.h"
#include "game/player/player_bullet_mover.h"
#include "game/profile/game_data.h"
#include "game/register_game_types.h"
#include "tests/game/player/gun_rig.h"
#include "tests/support/world_fixture.h"

namespace {

// Hears the golden shot's cues: the soldiers' freeze and the announcer.
struct Ear : engine::Component {
  // Counted per object, since the component sits on soldiers and on the announcer alike. A soldier
  // hears the freeze and the announcer hears the cue.
  int golden_stops = 0, golden_cues = 0;
  void golden_shot_stop_navmesh_agent() { ++golden_stops; }
  void play_golden_shot() { ++golden_cues; }
  static void describe(engine::TypeInfo<Ear>& t) {
    t.operation("golden_shot_stop_navmesh_agent", &Ear::golden_shot_stop_navmesh_agent)
        .operation("play_golden_shot", &Ear::play_golden_shot);
  }
};

void register_all(engine::Registry& r) {
  game::register_game_types(r);
  r.add<Ear>("Ear");
}

constexpr int kSoldierHealth = 5000;  // beyond any ordinary shot, head bonus included; not the golden kill
// Upper bound for step_while, so a shot that never ends fails the test instead of hanging it.
constexpr int kFrameLimit = 2000;

class GoldenShotTest : public ::testing::Test {
 protected:
  // Has to stay the first member: w refers to the world inside it, and the four objects below are
  // created through w before the constructor body runs.
  sky_test::WorldFixture f{register_all};
  engine::World& w = f.world;
  engine::GameObject& cam = w.create_object("cam");
  engine::GameObject& player = w.create_object("player");
  engine::GameObject& zoom_panel = w.create_object("zoom_panel");
  engine::GameObject& announcer = w.create_object("announcer");

  GoldenShotTest() {
    f.install_systems();
    w.set_tag(cam, "MainCamera");
    w.add_component<engine::Camera>(cam);
    w.set_tag(player, "Player");
    w.set_tag(zoom_panel, "zoom_panel");
    w.set_tag(announcer, "interactive_sound");
    w.add_component<Ear>(announcer);
    game::GameManager::level_no = 3;
  }

  // A soldier at z = `z`: health on the root, a torso and a head to hit.
  engine::GameObject& soldier(const std::string& name, float x, float z) {
    engine::GameObject& root = w.create_object(name);
    w.set_tag(root, "enemy_soldier");
    root.transform().set_position({x, 0, z});
    w.add_component<game::enemy_controller>(root).health_value = kSoldierHealth;
    w.add_component<Ear>(root);
    // Each box is 2 high, so the torso spans y -1 to 1 and the head 2 to 4. Aiming at y 0 or y 3
    // therefore hits exactly one of them.
    part(root, "torso", "body", {x, 0, z});
    part(root, "head", "head", {x, 3, z});
    return root;
  }

  engine::GameObject& part(engine::GameObject& root, const std::string& name, const std::string& tag,
                           engine::vec3 at) {
    engine::GameObject& o = w.create_object(name, &root.transform());
    w.set_tag(o, tag);
    // The position is in world coordinates although the object is a child: callers pass the same x
    // and z as the root's own.
    o.transform().set_position(at);
    w.add_component<engine::BoxCollider>(o).size = {2, 2, 2};
    return o;
  }

  // The golden template is attached before the step, so the gun has it from its first frame. The
  // lookup uses EXPECT and an if, because GoogleTest's ASSERT macros cannot be used in a function
  // that returns a value.
  game::Gun& sniper() {
    game::Gun& gun =
        game_test::add_gun(w, cam.transform(), cam, "sniper_", {"idle", "shoot", "bolt", "reload"});
    gun.is_snipper = true;
    engine::GameObject* golden = w.template_root("golden_bullet");
    EXPECT_NE(golden, nullptr);
    if (golden) gun.golden_bullet_obj = golden->ref();
    f.step();
    return gun;
  }

  // A golden bullet made the way the gun makes it, flying from the origin.
  engine::GameObject& golden_bullet(engine::vec3 target_point, engine::GameObject* target) {
    engine::GameObject* tmpl = w.template_root("golden_bullet");
    EXPECT_NE(tmpl, nullptr);
    engine::GameObject& gb = w.instantiate(*tmpl, engine::vec3(0), engine::quat_identity);
    w.send_message(gb, "set_final_target", target_point);
    // Without a target object the bullet knows only its end point, and this message is left out.
    if (target) w.send_message(gb, "set_final_gb", target->ref());
    return gb;
  }

  // Null once the bullet is gone, so the tests use it to ask whether a golden shot is in the air.
  game::golden_effect_controller* flying() { return w.find_object_of_type<game::golden_effect_controller>(); }
  engine::GameObject* ride_camera() { return w.find("golden_bullet_camera"); }

  // Tests pred before each step and once more after the loop, so pred must bear repeated calls. A
  // timeout ends only this helper; the calling test records the failure and carries on.
  void step_while(const std::function<bool()>& pred) {
    for (int i = 0; i < kFrameLimit && pred(); ++i) f.step();
    ASSERT_FALSE(pred()) << "still waiting after " << kFrameLimit << " frames";
  }
};

TEST_F(GoldenShotTest, TheLastSoldierIsKilledInSlowMotionAndTheCameraComesHome) {
  engine::GameObject& last = soldier("last", 0, 20);
  game::Gun& gun = sniper();
  cam.transform().look_at({0, 0, 20});
  // The checks below run without a step in between, so the launch and its side effects must all
  // happen inside this call.
  gun.Shoot();

  // Launched: soldiers frozen, time slowed, scope hidden, no ordinary bullet.
  ASSERT_NE(flying(), nullptr);
  EXPECT_TRUE(w.find_objects_of_type<game::player_bullet_mover>().empty());
  EXPECT_FLOAT_EQ(w.time().time_scale, 0.5f);
  EXPECT_TRUE(game::golden_effect_controller::is_golden_bullet);
  EXPECT_FALSE(zoom_panel.active_self());
  EXPECT_GE(last.get_component<Ear>()->golden_stops, 1);
  engine::GameObject* cam_obj = ride_camera();
  ASSERT_NE(cam_obj, nullptr);
  EXPECT_GT(cam_obj->get_component<engine::Camera>()->depth, cam.get_component<engine::Camera>()->depth);

  // The flight: time keeps slowing, the soldier lives until the bullet lands.
  float slowest = 1;
  // The predicate also does the per-frame checks. It returns before them once the bullet is gone,
  // so the soldier is required to be alive only while the bullet flies.
  step_while([&] {
    if (!flying()) return false;
    slowest = std::min(slowest, w.time().time_scale);
    EXPECT_FALSE(last.get_component<game::enemy_controller>()->is_dead);
    return true;
  });
  EXPECT_LT(slowest, 0.5f);
  // Slow motion goes below its starting 0.5 but has a floor of 0.1, so time never stops during the
  // flight.
  EXPECT_GE(slowest, 0.1f);
  EXPECT_EQ(announcer.get_component<Ear>()->golden_cues, 1);

  // The hit: the 10000 kill, normal time, the scope back; the camera is still on its way.
  auto* health = last.get_component<game::enemy_controller>();
  EXPECT_TRUE(health->is_dead);
  // Health is not clamped at zero: 5000 less 10000 leaves -5000. This also shows that the kill was
  // applied exactly once.
  EXPECT_EQ(health->health_value, kSoldierHealth - 10000);
  EXPECT_FLOAT_EQ(w.time().time_scale, 1);
  EXPECT_TRUE(zoom_panel.active_self());
  ASSERT_NE(ride_camera(), nullptr);
  // The ride camera has no parent after the hit, so it is not destroyed along with the bullet.
  EXPECT_EQ(ride_camera()->transform().parent(), nullptr);
  // Time is back to normal here, but the shot counts as over only when the camera has gone.
  EXPECT_TRUE(game::golden_effect_controller::is_golden_bullet);

  step_while([&] { return ride_camera() != nullptr; });
  EXPECT_FALSE(game::golden_effect_controller::is_golden_bullet);
  EXPECT_EQ(engine::Camera::main(w), cam.get_component<engine::Camera>());
}

// One shot at the aimed soldier, with the number of soldiers and the body part varied. The golden
// flag is the expected decision and also whether he dies.
struct ShotCase {
  const char* name;
  int soldiers;     // the aimed one included
  float aim_y;      // 0 the torso, 3 the head
  bool aimed_dead;  // the aimed one is a corpse (its limbs still tagged "body"), the others live
  bool golden;
};

class GoldenDecision : public GoldenShotTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(GoldenDecision, OnlyTheLastSoldierGetsTheGoldenKill) {
  const ShotCase c = GetParam();
  engine::GameObject& aimed = soldier("aimed", 0, 20);
  // The others stand at x 30, 60 and so on, well off the line of fire, so they affect only the
  // count.
  for (int i = 1; i < c.soldiers; ++i) soldier("other" + std::to_string(i), 30.0f * i, 20);
  // Only the root loses its soldier tag. With two soldiers one counted enemy is left, yet the shot
  // hits the corpse's limb, so a count of one alone must not grant the golden kill.
  if (c.aimed_dead) w.set_tag(aimed, "dead_soldier");
  game::Gun& gun = sniper();
  cam.transform().look_at({0, c.aim_y, 20});
  gun.Shoot();
  EXPECT_EQ(flying() != nullptr, c.golden);
  EXPECT_EQ(game::golden_effect_controller::is_golden_bullet, c.golden);
  EXPECT_FLOAT_EQ(w.time().time_scale, c.golden ? 0.5f : 1.0f);
  // Gives an ordinary bullet time to land. The wait below ends at once for such a shot, because
  // its flag was never set, and covers the rest of the ride for a golden one.
  f.run_game_seconds(3);
  step_while([&] { return game::golden_effect_controller::is_golden_bullet; });
  // Ordinary damage (even with the head bonus) cannot end this soldier; only the golden kill does.
  EXPECT_EQ(aimed.get_component<game::enemy_controller>()->is_dead, c.golden);
  EXPECT_FLOAT_EQ(w.time().time_scale, 1);
}

INSTANTIATE_TEST_SUITE_P(Shots, GoldenDecision,
                         ::testing::Values(ShotCase{"last_body", 1, 0, false, true},
                                           ShotCase{"last_head", 1, 3, false, true},
                                           ShotCase{"two_left", 2, 0, false, false},
                                           ShotCase{"corpse_limb_one_left", 2, 0, true, false},
                                           ShotCase{"corpse_head_one_left", 2, 3, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The object a hand-made bullet is sent to. health_after is not read when that object vanishes in
// flight, so the 0 in those cases is no expectation.
struct TargetCase {
  const char* name;
  const char* target_tag;   // tag of the object the bullet was sent to
  bool part_of_soldier;     // that object hangs under a root carrying the health
  bool vanishes_in_flight;  // destroyed while the bullet flies
  int health_after;
};

class GoldenArrival : public GoldenShotTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(GoldenArrival, EveryShotEndsTheSlowMotionWhateverItHit) {
  const TargetCase c = GetParam();
  engine::GameObject& root = w.create_object("target_root");
  w.set_tag(root, c.part_of_soldier ? "enemy_soldier" : "Untagged");
  root.transform().set_position({0, 0, 20});
  auto& health = w.add_component<game::enemy_controller>(root);
  health.health_value = kSoldierHealth;
  engine::GameObject* target = &root;
  if (c.part_of_soldier) target = &w.create_object("limb", &root.transform());
  // When no limb was made, target is the root itself, so this replaces the tag given to it above.
  // Otherwise the root stays a soldier and only the limb gets the case's tag.
  w.set_tag(*target, c.target_tag);
  f.step();

  engine::GameObject& gb = golden_bullet({0, 0, 20}, target);
  const engine::ObjectRef bullet = gb.ref();
  // Three frames put the bullet in flight, and the assertion after them makes sure the target is
  // destroyed before the hit and not after it.
  f.step(3);
  ASSERT_TRUE(bullet.get());
  if (c.vanishes_in_flight) w.destroy(*target);
  step_while([&] { return bullet.get() != nullptr; });

  // When the root itself was the vanished target, the health component went with it and the
  // reference must not be read.
  if (!c.vanishes_in_flight) {
    EXPECT_EQ(health.health_value, c.health_after);
  }
  EXPECT_FLOAT_EQ(w.time().time_scale, 1);
  EXPECT_TRUE(zoom_panel.active_self());
  step_while([&] { return ride_camera() != nullptr; });
  EXPECT_FALSE(game::golden_effect_controller::is_golden_bullet);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, GoldenArrival,
    ::testing::Values(TargetCase{"body_part", "body", true, false, kSoldierHealth - 10000},
                      TargetCase{"soldier_root", "enemy_soldier", false, false, kSoldierHealth - 10000},
                      TargetCase{"vehicle", "metal", false, false, kSoldierHealth},
                      TargetCase{"vanished_soldier", "enemy_soldier", false, true, 0},
                      TargetCase{"vanished_part", "body", true, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The bullet has neither a target object nor a player for its camera to fly back to. The wait
// covers both bullet and camera, and the flag must still be cleared, or the golden shot would
// never end.
TEST_F(GoldenShotTest, WithoutAPlayerTheCameraEndsTheShotWhereItIs) {
  w.destroy(player);
  f.step();
  engine::GameObject& gb = golden_bullet({0, 0, 20}, nullptr);
  const engine::ObjectRef bullet = gb.ref();
  step_while([&] { return bullet.get() != nullptr || ride_camera() != nullptr; });
  EXPECT_FALSE(game::golden_effect_controller::is_golden_bullet);
  EXPECT_TRUE(f.logged("golden shot camera has no player to return to"));
}

// The golden shot is heard only if the profile's sound value is on and the store allows sound.
// Either one alone silences it.
struct SoundCase {
  const char* name;
  float sound_pref;
  bool store_allows;
  bool heard;
};

class GoldenSounds : public GoldenShotTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(GoldenSounds, SoundsFollowTheProfileAndTheStore) {
  const SoundCase c = GetParam();
  // Both switches are set before the bullet is made, because its fire sound is checked straight
  // after creation, without a step.
  f.prefs.set_float("sound_value", c.sound_pref);
  game::bullet_manager::get_Instance(w)->is_sound_on = c.store_allows;
  engine::GameObject& gb = golden_bullet({0, 0, 20}, nullptr);
  auto* audio = gb.get_component_in_children<engine::AudioSource>();
  ASSERT_NE(audio, nullptr);
  // The audio pointer is valid only while its object lives, so this reference is asked before the
  // hit sound is read and again to see the object go.
  const engine::ObjectRef audio_obj = audio->object_ref();
  EXPECT_EQ(audio->is_playing(), c.heard);  // the fire sound, at once
  f.step();
  EXPECT_EQ(audio->is_playing(), c.heard);  // the flight
  // Detached from the bullet after the first frame. As a child it would be destroyed with the
  // bullet and the hit sound would be cut off.
  EXPECT_EQ(audio->transform().parent(), nullptr);

  const engine::ObjectRef bullet = gb.ref();
  step_while([&] { return bullet.get() != nullptr; });
  ASSERT_TRUE(audio_obj.get());
  EXPECT_EQ(audio->is_playing(), c.heard);  // the hit
  f.run_game_seconds(0.6f);
  EXPECT_FALSE(audio_obj.get());  // gone with or without sound
}

INSTANTIATE_TEST_SUITE_P(Profiles, GoldenSounds,
                         ::testing::Values(SoundCase{"sound_on", 1, true, true},
                                           SoundCase{"sound_off", 0, true, false},
                                           SoundCase{"store_muted", 1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StoreCase {
  const char* name;
  const char* tag_to_set;  // "" must leave the counted tag alone
  int soldiers, others;    // objects tagged "enemy_soldier" and "Enemy"
  bool golden;
};

class GoldenStore : public GoldenShotTest, public ::testing::WithParamInterface<StoreCase> {};

// Only objects with the counted tag matter. Two soldiers and one "Enemy" give no golden shot at
// first, but once the tag is changed to "Enemy" the same objects give a count of one and the shot
// is granted.
TEST_P(GoldenStore, AGoldenShotNeedsExactlyOneObjectWithTheEnemyTag) {
  const StoreCase c = GetParam();
  for (int i = 0; i < c.soldiers; ++i) w.set_tag(w.create_object("s"), "enemy_soldier");
  for (int i = 0; i < c.others; ++i) w.set_tag(w.create_object("e"), "Enemy");
  game::bullet_manager* store = game::bullet_manager::get_Instance(w);
  store->set_enemy_tag(c.tag_to_set);
  EXPECT_EQ(store->should_golden_bullet(), c.golden);
}

INSTANTIATE_TEST_SUITE_P(Counts, GoldenStore,
                         ::testing::Values(StoreCase{"none", "", 0, 0, false},
                                           StoreCase{"one", "", 1, 0, true},
                                           StoreCase{"two", "", 2, 1, false},
                                           StoreCase{"retagged_one", "Enemy", 2, 1, true},
                                           StoreCase{"retagged_none", "Enemy", 1, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoldenShotTest, ANewMissionNeverStartsInsideAGoldenShot) {
  // The flag is static and outlives a world, so a mission left in mid-shot could pass it on. It is
  // set by hand to stand for that, and the setter must clear it within its first frame.
  game::golden_effect_controller::is_golden_bullet = true;
  w.add_component<game::golden_bullet_setter>(w.create_object("setter"));
  f.step();
  EXPECT_FALSE(game::golden_effect_controller::is_golden_bullet);
}

}  // namespace
