/*
 * Checks the components that prepare a mission's surroundings: blocker tags on colliders, fog, sky
 * and ambient light, and the turning sky. Each test fills in one component, steps the world so
 * that it runs, and then reads object tags, the log or the world's shared render settings. The
 * environment is recognised by its env tag, so the tests set that tag or leave it out on purpose.
 * The level number is static and is set by the tests that choose a look for a level.
 */
#include <gtest/gtest.h>

#include "game/mission/array_start_pos.h"
#include "game/mission/auto_blocker_tag.h"
#include "game/mission/env_start_meta.h"
#include "game/mission/game_manager.h"
#include "game/mission/sky_box_rotation.h"
#include "tests/game/mission/mission_world.h"

namespace {

using Effects = game::env_start_meta::effects_type;

// An object must meet three conditions to become a blocker: it lies under the environment, has a
// collider and is still untagged. The ground, decor and outside objects each miss exactly one of
// them and must keep their tags.
TEST(AutoBlockerTag, UntaggedCollidersUnderTheEnvironmentBecomeBlockers) {
  mission_test::MissionFixture f;
  engine::GameObject& env = f.object("env");
  env.set_tag("env");
  auto child = [&](const char* collider, const char* tag) -> engine::GameObject& {
    engine::GameObject& o = f.world.create_object("part", &env.transform());
    // Colliders are looked up by their registered name; a null name makes a part with no collider
    // at all.
    if (collider) f.world.add_component(o, *f.registry.find(collider));
    o.set_tag(tag);
    return o;
  };
  engine::GameObject& wall = child("BoxCollider", "Untagged");
  engine::GameObject& rock = child("MeshCollider", "Untagged");
  engine::GameObject& ground = child("BoxCollider", "sand");
  engine::GameObject& decor = child(nullptr, "Untagged");
  engine::GameObject& outside = f.object("outside");
  f.world.add_component(outside, *f.registry.find("BoxCollider"));
  f.world.add_component<game::AutoBlockerTag>(f.object("blocker_tagger"));
  f.step();
  EXPECT_EQ(wall.tag(), "blocker");
  EXPECT_EQ(rock.tag(), "blocker");
  EXPECT_EQ(ground.tag(), "sand");
  EXPECT_EQ(decor.tag(), "Untagged");
  EXPECT_EQ(outside.tag(), "Untagged");
}

TEST(AutoBlockerTag, MissingEnvironmentIsLogged) {
  mission_test::MissionFixture f;
  f.world.add_component<game::AutoBlockerTag>(f.object());
  f.step();
  EXPECT_TRUE(f.logged("Level Not Found"));
}

// A range is used because the random modes may vary the density; equal bounds demand one exact
// value.
struct FogCase {
  Effects mode;
  bool should_not_fog;
  float min_density, max_density;
};

class EnvFog : public ::testing::TestWithParam<FogCase> {};

TEST_P(EnvFog, FogDensityFollowsTheModeAndTheEnvironmentFlag) {
  const FogCase& c = GetParam();
  mission_test::MissionFixture f;
  game::GameManager::level_no = 1;
  // A starting value far outside the range 0.002 to 0.003, so a density that was left alone cannot
  // be mistaken for one that was chosen.
  f.world.render_settings().fog_density = 0.5f;
  engine::GameObject& env = f.object("env");
  env.set_tag("env");
  f.world.add_component<game::array_start_pos>(env).should_not_fog = c.should_not_fog;
  auto& meta = f.world.add_component<game::env_start_meta>(env);
  meta.start_effects_type = c.mode;
  meta.skyboxes.resize(2);
  // Both colours are the same and there is one for each skybox, so whichever entry is picked gives
  // the same ambient light.
  meta.ambient_color = {{0.1f, 0.2f, 0.3f, 1}, {0.1f, 0.2f, 0.3f, 1}};
  f.step();
  const float d = f.world.render_settings().fog_density;
  EXPECT_GE(d, c.min_density);
  EXPECT_LE(d, c.max_density);
}

// With the flag set, both random modes give exactly 0.002; without it the density may rise to
// 0.003. The sequence mode must leave the starting 0.5 untouched.
INSTANTIATE_TEST_SUITE_P(Modes, EnvFog,
                         ::testing::Values(FogCase{Effects::random, true, 0.002f, 0.002f},
                                           FogCase{Effects::random_after, true, 0.002f, 0.002f},
                                           FogCase{Effects::random, false, 0.002f, 0.003f},
                                           FogCase{Effects::seq, true, 0.5f, 0.5f}));

// The level number indexes the sequence directly: level 2 reads entry 2, which names sky 2, with
// rotation 200 and red 0.2. Counting levels from zero would read entry 1 and give rotation 0. The
// fog is switched on and takes the ambient colour.
TEST(EnvStartMeta, PublicSequencePicksTheLevelsSkyAndAmbient) {
  mission_test::MissionFixture f;
  game::GameManager::level_no = 2;
  auto& meta = f.world.add_component<game::env_start_meta>(f.staged("env", "env"));
  meta.start_effects_type = Effects::public_seq;
  meta.skyboxes.resize(3);
  for (int i = 0; i < 3; ++i) {
    meta.skyboxes[size_t(i)].set = true;
    meta.skyboxes[size_t(i)].sky.rotation = float(i * 100);
    meta.ambient_color.push_back({float(i) / 10, 0, 0, 1});
  }
  meta.public_seq_array = {-1, 0, 2};
  // Switched on after the lists are complete, so the component does not start with half of them
  // filled.
  meta.game_object().set_active(true);
  f.step();
  const engine::RenderSettings& rs = f.world.render_settings();
  EXPECT_EQ(rs.sky.rotation, 200.f);
  EXPECT_FLOAT_EQ(rs.ambient_light.r, 0.2f);
  EXPECT_FLOAT_EQ(rs.fog_color.r, 0.2f);
  EXPECT_TRUE(rs.fog);
}

// The component is given a usable sky and a black ambient colour, so applying them would show up
// against the bright light set beforehand.
TEST(EnvStartMeta, SequenceModeKeepsTheScenesLook) {
  mission_test::MissionFixture f;
  engine::RenderSettings& rs = f.world.render_settings();
  rs.ambient_light = {0.9f, 0.8f, 0.7f, 1};
  rs.sky.rotation = 12;
  auto& meta = f.world.add_component<game::env_start_meta>(f.staged("env", "env"));
  meta.start_effects_type = Effects::seq;
  meta.skyboxes.resize(1);
  meta.skyboxes[0].set = true;
  meta.ambient_color = {{0, 0, 0, 1}};
  meta.game_object().set_active(true);
  f.step();
  EXPECT_EQ(rs.ambient_light, engine::vec4(0.9f, 0.8f, 0.7f, 1));
  EXPECT_EQ(rs.sky.rotation, 12.f);
}

// Speed is per second of game time, so one second at speed 2 turns the sky by about 2; the
// tolerance allows for whole frames. At a time scale of 0 frames still pass but game time does
// not, so the angle must stay exactly equal.
TEST(SkyBoxRotation, TurnsWithGameTimeAndHoldsWhileFrozen) {
  mission_test::MissionFixture f;
  f.world.add_component<game::sky_box_rotation>(f.object()).speed = 2;
  f.run_game_seconds(1.f);
  const float turned = f.world.render_settings().sky.rotation;
  EXPECT_NEAR(turned, 2.f, 0.1f);
  f.world.set_time_scale(0);
  f.step(10);
  EXPECT_EQ(f.world.render_settings().sky.rotation, turned);
}

}  // namespace
