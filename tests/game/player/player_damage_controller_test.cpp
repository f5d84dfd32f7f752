/*
 * Builds a small world around one player_damage_controller, drives it with damage, medic-kit and
 * revival messages, and checks what it tells its surroundings. A hit sent to the player object is
 * either added to overall_damage or refused, and the outcome is read from listeners on the HUD,
 * sound and camera objects, from the real HUD text and from the overlay image. An accepted hit
 * opens a window in which light hits are refused. Tests therefore let that window run out before a
 * light hit that has to land, or before one that must be refused for another reason.
 */
#include "game/player/player_damage_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/camera_motion.h"
#include "engine/ui/widgets/graphics.h"
#include "game/hud/in_game_gui.h"
#include "game/mission/array_start_pos.h"
#include "game/mission/game_manager.h"
#include "game/mission/tutorial.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// Hears what the player's health tells the HUD, the sound object and the camera.
struct HealthListener : engine::Component {
  // Values are kept in the order they arrive, so back() is what the HUD was told last.
  std::vector<int> damage_shown;
  int hits = 0, deaths = 0, killed_sounds = 0;

  void health_changes(int d) { damage_shown.push_back(d); }
  void player_hit() { ++hits; }
  void player_dead() { ++deaths; }
  void play_player_killed_sound() { ++killed_sounds; }
  // Messages are matched to methods by these registered names, so a name that differs from the one
  // the game sends would leave its counter at zero.
  static void describe(engine::TypeInfo<HealthListener>& t) {
    t.operation("health_changes", &HealthListener::health_changes)
        .operation("player_hit", &HealthListener::player_hit)
        .operation("player_dead", &HealthListener::player_dead)
        .operation("play_player_killed_sound", &HealthListener::play_player_killed_sound);
  }
};

void register_types(engine::Registry& r) {
  game::register_game_types(r);
  r.add<HealthListener>("HealthListener");
}

// The HUD, sound, camera and overlay objects are all in place before the player is activated, so
// the controller can find them when it starts. One frame is stepped at the end, so tests begin
// with a started player.
struct PlayerWorld : sky_test::WorldFixture {
  game::player_damage_controller* health = nullptr;
  HealthListener* hud = nullptr;
  HealthListener* sound = nullptr;
  HealthListener* camera_ears = nullptr;
  game::InGameGUI* gui = nullptr;
  engine::Image* overlay = nullptr;
  engine::CameraShake* shake = nullptr;
  engine::GameObject* health_text = nullptr;

  explicit PlayerWorld(int level = 3) : sky_test::WorldFixture(register_types) {
    // The level has to be set before the player exists, because the length of the invulnerability
    // window is derived from it at start.
    game::GameManager::level_no = level;
    engine::GameObject& h = world.create_object("hud");
    // The object stays inactive while it is assembled, so that the GUI does not start before its
    // health text is assigned.
    h.set_active(false);
    h.set_tag("ingamegui");
    gui = &world.add_component<game::InGameGUI>(h);
    health_text = &world.create_object("health_value_count");
    world.add_component<engine::Text>(*health_text);
    gui->health_value_count = *health_text;
    hud = &world.add_component<HealthListener>(h);
    h.set_active(true);

    engine::GameObject& s = world.create_object("sound");
    s.set_tag("interactive_sound");
    sound = &world.add_component<HealthListener>(s);

    engine::GameObject& cam = world.create_object("camera");
    cam.set_tag("MainCamera");
    shake = &world.add_component<engine::CameraShake>(cam);
    // The shake starts disabled, so finding it enabled later proves that a hit switched it on.
    shake->set_enabled(false);
    camera_ears = &world.add_component<HealthListener>(cam);

    engine::GameObject& o = world.create_object("damage_overlay");
    overlay = &world.add_component<engine::Image>(o);
    // Red and blue differ, so a test can tell that the controller took each channel from the right
    // place.
    overlay->color = {0.8f, 0.1f, 0.05f, 1};

    engine::GameObject& p = world.create_object("player");
    // Kept inactive until the overlay is assigned, for the same reason as the HUD object.
    p.set_active(false);
    p.set_tag("Player");
    health = &world.add_component<game::player_damage_controller>(p);
    health->damage_shower_texture = o;
    p.set_active(true);
    step();
  }

  void hit(float d) { health->game_object().send_message("make_damage", d); }
  float total() const { return health->overall_damage; }
};

TEST(PlayerDamage, StartsVulnerableWithTheOverlayHiddenAndTheHudAtFullHealth) {
  PlayerWorld f;
  EXPECT_TRUE(f.health->can_damage);
  EXPECT_FALSE(f.overlay->enabled());
  EXPECT_FLOAT_EQ(f.health->r, 0.8f);
  EXPECT_FLOAT_EQ(f.health->b, 0.05f);
  ASSERT_FALSE(f.hud->damage_shown.empty());
  EXPECT_EQ(f.hud->damage_shown.back(), 0);
  EXPECT_EQ(f.health->gui_obj.get(), &f.hud->game_object());
}

TEST(PlayerDamage, InvulnerabilityWindowShrinksWithTheLevel) {
  struct Case {
    int level;
    float window;
  };
  // The expected windows fit 1.2 − 0.05 × level seconds with a floor of 0.3. Level 10 gives 1.2 −
  // 0.5 = 0.7, level 18 just meets the floor, and level 40 would be negative without it.
  for (Case c : {Case{1, 1.15f}, Case{10, 0.7f}, Case{18, 0.3f}, Case{40, 0.3f}}) {
    PlayerWorld f(c.level);
    EXPECT_NEAR(f.health->healed_time, c.window, 1e-5f) << "level " << c.level;
  }
}

TEST(PlayerDamage, HitsInsideTheWindowCountOnlyWhenHeavy) {
  struct Case {
    float first, second;
    float gap;  // seconds between the hits; the level 3 window is 1.05 s
    float total;
  };
  // The cases place the heavy limit between 11.9, which is refused inside the window, and 12,
  // which lands. For {5, 12, 0.1} the total is 5 + 12 = 17, while {5, 11.9, 0.5} stays at 5.
  const Case cases[] = {
      {5, 5, 0.1f, 5},    // the second light hit falls inside the window
      {5, 12, 0.1f, 17},  // 12 is heavy: it always lands
      {5, 30, 0.f, 35},   // also in the same frame
      {12, 12, 0.1f, 24}, {5, 11.9f, 0.5f, 5}, {5, 5, 1.2f, 10},  // after the window
  };
  for (const Case& c : cases) {
    PlayerWorld f;
    f.hit(c.first);
    // A gap of zero runs no frame at all, so both hits reach the controller within the same frame.
    if (c.gap > 0) f.run_game_seconds(c.gap);
    f.hit(c.second);
    EXPECT_FLOAT_EQ(f.total(), c.total) << c.first << " then " << c.second << " after " << c.gap << " s";
  }
}

TEST(PlayerDamage, AcceptedHitShakesTheCameraFlashesAndFadesTheOverlayAndTellsTheSoundObject) {
  PlayerWorld f;
  f.hit(5);
  EXPECT_TRUE(f.shake->enabled());
  EXPECT_TRUE(f.shake->shaking());
  EXPECT_EQ(f.sound->hits, 1);
  EXPECT_TRUE(f.overlay->enabled());
  EXPECT_FALSE(f.health->can_damage);
  f.step(10);
  // Losing 5 % of what is left in each of ten frames gives 0.95^10, about 0.6, which lies between
  // the two bounds.
  EXPECT_LT(f.overlay->color.a, 0.65f) << "fades 5 % a frame";
  EXPECT_GT(f.overlay->color.a, 0.5f);
  f.hit(5);  // refused: no second shake, no sound
  EXPECT_EQ(f.sound->hits, 1);
  // Level 3's window is 1.05 s, so 1.1 s is enough to close it. The alpha must be back at 1 with
  // the overlay hidden, or the next flash would start faded.
  f.run_game_seconds(1.1f);
  EXPECT_TRUE(f.health->can_damage);
  EXPECT_FALSE(f.overlay->enabled());
  EXPECT_FLOAT_EQ(f.overlay->color.a, 1.f);
  EXPECT_FLOAT_EQ(f.overlay->color.r, 0.8f);
}

TEST(PlayerDamage, SlowMotionClearsTheFlash) {
  PlayerWorld f;
  f.hit(5);
  f.world.set_time_scale(0.05f);
  f.step();
  // One frame of the ordinary fade would leave about 0.95, so an exact zero shows that slow motion
  // clears the flash at once.
  EXPECT_FLOAT_EQ(f.overlay->color.a, 0.f);
}

TEST(PlayerDamage, NinetyNineAndAHalfShowsHealthOneAndHalfAPointMoreKills) {
  PlayerWorld f;
  f.hit(99.5f);
  // The fraction is dropped before the HUD hears of it: 99.5 is reported as 99 and shown as 100 −
  // 99 = 1. Death is judged on the unrounded total, which is still below 100.
  EXPECT_EQ(f.hud->damage_shown.back(), 99);
  EXPECT_EQ(f.gui->player_health, 1);
  EXPECT_EQ(f.health_text->get_component<engine::Text>()->text, "1");
  EXPECT_FALSE(f.health->is_player_dead);
  EXPECT_EQ(f.hud->deaths, 0);

  // Half a point is a light hit and would be refused inside the window, so the window must close
  // first.
  f.run_game_seconds(1.1f);
  f.hit(0.5f);
  EXPECT_TRUE(f.health->is_player_dead);
  EXPECT_EQ(f.hud->deaths, 1);
  EXPECT_EQ(f.camera_ears->killed_sounds, 1);
  EXPECT_EQ(f.gui->player_health, 0);
  EXPECT_EQ(game::player_damage_controller::run_deaths, 1);
  EXPECT_DOUBLE_EQ(game::player_damage_controller::run_damage_taken, 100.0);

  // With the window closed and a heavy hit sent, being dead is the only reason left for refusing
  // it.
  f.run_game_seconds(1.1f);
  f.hit(50);  // the dead take no more hits, heavy or not
  EXPECT_FLOAT_EQ(f.total(), 100.f);
  EXPECT_EQ(f.hud->deaths, 1);
}

TEST(PlayerDamage, TutorialOnLevelOneKeepsThePlayerUnhurt) {
  struct Case {
    int level;
    bool tutorial;
    float total;
  };
  for (Case c : {Case{1, true, 0}, Case{1, false, 20}, Case{2, true, 20}}) {
    PlayerWorld f(c.level);
    game::tutorial::is_tut_running = c.tutorial;
    f.hit(20);
    // This is 20 again. Both hits are above the heavy limit, so they land in the same frame and
    // the total is 40 where damage is allowed.
    f.hit(1000 - 980);
    EXPECT_FLOAT_EQ(f.total(), c.total * 2) << "level " << c.level << " tutorial " << c.tutorial;
    EXPECT_EQ(f.sound->hits, c.total > 0 ? 2 : 0);
  }
}

TEST(PlayerDamage, KillThePlayerAlwaysReachesOneHundred) {
  PlayerWorld f;
  engine::GameObject& body = f.world.create_object("ragdoll");
  body.set_tag("fallen_body");
  // The body is only a pattern to copy, but it carries the same tag as its copies. The search
  // below therefore has to skip it by address.
  f.world.mark_prototype(body);
  engine::GameObject& env = f.world.create_object("env");
  env.set_tag("env");
  engine::GameObject& start = f.world.create_object("player_start");
  start.transform().set_position({4, 30, -70});
  f.world.add_component<game::array_start_pos>(env).player_start_pos = start;
  engine::GameObject& cracks = f.world.create_object("scraths");
  cracks.set_active(false);
  f.health->scraths = cracks;
  f.health->ragdol_player = body;

  f.hit(5);  // the kill lands inside the window this opens
  f.health->kill_the_player();
  EXPECT_TRUE(cracks.active_self());
  // The fall is staged: after 0.3 s a copy of the body lies at the player's start position while
  // the player still counts as alive, and death follows within the next 1.3 s.
  f.run_game_seconds(0.3f);
  engine::GameObject* fallen = nullptr;
  for (engine::GameObject* o : f.world.find_all_with_tag("fallen_body"))
    if (o != &body) fallen = o;
  ASSERT_NE(fallen, nullptr);
  EXPECT_EQ(fallen->transform().position(), engine::vec3(4, 30, -70));
  EXPECT_FALSE(f.health->is_player_dead);
  f.run_game_seconds(1.3f);
  EXPECT_TRUE(f.health->is_player_dead);
  // The earlier 5 points may come on top of the killing damage, so the total is only required to
  // reach 100.
  EXPECT_GE(f.total(), 100.f);
  EXPECT_EQ(f.hud->deaths, 1);
}

TEST(PlayerDamage, MedicKitClearsDamageEvenWhenDeadAndARevivedPlayerCanBeHurtAgain) {
  PlayerWorld f;
  f.hit(60);
  f.health->game_object().send_message("use_medic_kit");
  EXPECT_FLOAT_EQ(f.total(), 0.f);
  EXPECT_EQ(f.hud->damage_shown.back(), 0);
  EXPECT_EQ(f.gui->player_health, 100);

  // No time has passed since the hit of 60, so this one lands only because it is heavy.
  f.hit(200);
  ASSERT_TRUE(f.health->is_player_dead);
  f.health->game_object().send_message("use_medic_kit");
  EXPECT_FLOAT_EQ(f.total(), 0.f);
  // Waiting out the window leaves death as the only reason why the next light hit is refused. The
  // kit cleared the damage but not the dead state.
  f.run_game_seconds(1.1f);
  f.hit(5);
  EXPECT_FLOAT_EQ(f.total(), 0.f) << "still dead until revived";
  f.health->game_object().send_message("Respwan_The_Player");
  // No wait is needed here: the hit refused just before must not have left a window that blocks
  // this one.
  f.hit(5);
  EXPECT_FLOAT_EQ(f.total(), 5.f);
  EXPECT_EQ(f.hud->deaths, 1);
}

}  // namespace
