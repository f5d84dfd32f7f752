/*
 * Drives the in-game HUD component through its button handlers, named messages and window
 * notifications, then checks the widgets, profile values, time scale and messages that result.
 * HudWorld builds the HUD inactive, wires its widgets, switches it on and steps one frame, so a
 * test starts with a HUD that has already run its start. Probe components stand in for the gun,
 * the player, the ads and the loading screen and record what they are sent. Mode, the level number
 * and the end flag are static, not part of a world, so tests that depend on a particular value set
 * it before acting.
 */
#include "game/hud/in_game_gui.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/common/ui_access.h"
#include "game/menus/game_manager1.h"
#include "game/menus/main_menu_1.h"
#include "game/mission/game_manager.h"
#include "game/profile/game_data.h"
#include "tests/game/mission/mission_world.h"

namespace {

using mission_test::Probe;

struct HudWorld : mission_test::MissionFixture {
  game::InGameGUI* gui = nullptr;
  engine::GameObject *health_value = nullptr, *armour_value = nullptr, *armour_label = nullptr,
                     *health_img = nullptr, *rocket_text = nullptr, *not_enough = nullptr, *pause = nullptr,
                     *ingame = nullptr, *loading = nullptr, *fps = nullptr;
  Probe* loading_probe = nullptr;

  // `fps_pref` is the profile's "fps_text" the HUD reads at its start.
  explicit HudWorld(int fps_pref = 0) {
    // Has to be written before the HUD is switched on, because a later change would miss its
    // start.
    prefs.set_int("fps_text", fps_pref);
    engine::GameObject& hud = staged("hud", "ingamegui");
    gui = &world.add_component<game::InGameGUI>(hud);
    health_value = &text_widget("health_value");
    armour_value = &text_widget("armour_value");
    rocket_text = &text_widget("rocket_text");
    health_img = &image_widget("health_img");
    armour_label = &object("armour_label");
    not_enough = &object("not_enough");
    pause = &object("pause");
    ingame = &object("ingame");
    fps = &text_widget("fps");
    // A known text, so the case with the frame rate switched off can show that the HUD left it
    // untouched.
    game::set_text(fps, "FPS");
    // The loading object carries a probe, so a test can read which scene it was asked to load.
    loading_probe = &probe_object("loading", "Untagged");
    loading = &loading_probe->game_object();
    // These start hidden so that finding one active later means the HUD showed it. armour_label
    // and ingame stay active for the opposite reason, so that hiding them can be seen.
    for (auto* o : {not_enough, pause, loading}) o->set_active(false);
    gui->health_value_count = health_value;
    gui->armour_value_count = armour_value;
    gui->armour_label = armour_label;
    gui->health_img = health_img;
    gui->rocket_count = rocket_text;
    gui->not_enough_panel = not_enough;
    gui->pause_panel = pause;
    gui->ingame_penel = ingame;
    gui->loading_obj = loading;
    gui->fps_text = fps;
    // Switched on only after all the fields are wired, and then stepped once so that the HUD's
    // start has run before a test acts.
    hud.set_active(true);
    step();
  }
};

struct HealthCase {
  // The running total of damage, not a single hit. A negative total means armour on top of full
  // health.
  int damage;
  std::string health_text;
  bool armour_shown;
  // Compared only when the armour is shown; otherwise left empty.
  std::string armour_text;
  float fill;
};

class HealthChanges : public ::testing::TestWithParam<HealthCase> {};

TEST_P(HealthChanges, HealthAndArmourFollowTheDamageTotal) {
  const HealthCase& c = GetParam();
  HudWorld f;
  // Sent by name with an int argument, so the test also covers the operation's registration and
  // its parameter.
  f.gui->game_object().send_message("health_changes", c.damage);
  EXPECT_EQ(game::text_of(f.health_value), c.health_text);
  EXPECT_EQ(f.armour_label->active_self(), c.armour_shown);
  if (c.armour_shown) {
    EXPECT_EQ(game::text_of(f.armour_value), c.armour_text);
  }
  EXPECT_FLOAT_EQ(game::fill_of(f.health_img), c.fill);
  // The stored health must be clamped like the text, so the expected number is taken from the
  // text: a total of 130 gives 0, not -30.
  EXPECT_EQ(f.gui->player_health, std::stoi(c.health_text));
}

// Health is 100 less the total, held between 0 and 100, and fill is health / 100: 40 gives 60 and
// 0.6. At -30 the health stays at 100 and the 30 beyond it becomes armour.
INSTANTIATE_TEST_SUITE_P(Damage, HealthChanges,
                         ::testing::Values(HealthCase{-30, "100", true, "30", 1.f},
                                           HealthCase{130, "0", false, "", 0.f},
                                           HealthCase{40, "60", false, "", 0.6f},
                                           HealthCase{0, "100", false, "", 1.f}));

TEST(InGameGUI, StartShowsFullHealthWithoutArmour) {
  HudWorld f;
  EXPECT_EQ(game::text_of(f.health_value), "100");
  EXPECT_FALSE(f.armour_label->active_self());
  EXPECT_EQ(f.prefs.get_string("like_game"), "yes");
  // Only the key's presence is checked, whatever its value.
  EXPECT_TRUE(f.prefs.has_key("video_watched"));
}

struct RefillCase {
  int coins;
  bool refilled;
};

class RocketRefill : public ::testing::TestWithParam<RefillCase> {};

TEST_P(RocketRefill, SevenHundredFiftyCoinsRefillWithoutChargingFewerFreeze) {
  const RefillCase& c = GetParam();
  HudWorld f;
  Probe& gun = f.probe_object("gun", "gun");
  f.prefs.set_int("total_coins", c.coins);
  // Starting from 1 tells filling up to 3 apart from adding 3, which would give 4.
  f.prefs.set_int("rocket_count", 1);
  f.gui->rocket_kit_pressed();
  // Holds in both cases: the coins are a condition for the refill, not a price.
  EXPECT_EQ(f.prefs.get_int("total_coins"), c.coins);
  if (c.refilled) {
    EXPECT_EQ(f.prefs.get_int("rocket_count"), 3);
    EXPECT_EQ(f.gui->total_rocket_pack, 3);
    EXPECT_EQ(game::text_of(f.rocket_text), "3");
    EXPECT_EQ(gun.count("update_rocket"), 1);
    EXPECT_FALSE(f.not_enough->active_self());
    EXPECT_EQ(f.world.time().time_scale, 1.f);
  } else {
    // A refused refill must leave the stock alone and not notify the gun. It opens the panel and
    // freezes the game instead.
    EXPECT_EQ(f.prefs.get_int("rocket_count"), 1);
    EXPECT_EQ(gun.count("update_rocket"), 0);
    EXPECT_TRUE(f.not_enough->active_self());
    EXPECT_TRUE(f.gui->is_custom_purchase_is_happening);
    EXPECT_EQ(f.world.time().time_scale, 0.f);
  }
}

// The two sides of the threshold: 750 is enough and 749 is not.
INSTANTIATE_TEST_SUITE_P(Coins, RocketRefill,
                         ::testing::Values(RefillCase{749, false}, RefillCase{750, true}));

TEST(InGameGUI, NextFromLevelFourLeavesLevelFiveBeforeTheMenuLoads) {
  HudWorld f;
  // The level is held twice, in the manager's static and in the HUD's own field, so both are set
  // to 4 to agree before the button is pressed.
  game::GameManager::level_no = 4;
  f.gui->level_no = 4;
  game::game_data::is_game_end = true;
  // The results may leave the game frozen, so the button has to bring the time scale back to 1
  // itself.
  f.world.set_time_scale(0);
  f.gui->next_button_pressed();
  EXPECT_EQ(game::GameManager::level_no, 5);
  EXPECT_FALSE(game::game_data::is_game_end);
  EXPECT_EQ(f.world.time().time_scale, 1.f);
  EXPECT_TRUE(f.loading->active_self());
  // An assertion rather than an expectation, because the next line dereferences the first recorded
  // message.
  ASSERT_EQ(f.loading_probe->count("start_loading"), 1);
  EXPECT_EQ(*f.loading_probe->first("start_loading")->arg.get_if<std::string>(), "main_menu");
  // Tells the menu, through a static that survives the scene change, to open on the weapon
  // selection.
  EXPECT_TRUE(game::GameManager1::make_weapon_selection);
}

struct PauseCase {
  std::string country;
  // Interstitials expected from one pause. It is also the expected value of the HUD's ads counter,
  // which must not count a request that was never made.
  int interstitials;
};

class Pause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(Pause, PauseFreezesAndAsksForAnInterstitialOutsideTheExcludedCountry) {
  const PauseCase& c = GetParam();
  HudWorld f;
  Probe& ads = f.probe_object("ads", "ads_obj");
  f.prefs.set_string("which_country", c.country);
  // Wired after the HUD's start, so the reference must be read when pause is pressed.
  f.gui->ads_obj = ads.game_object();
  f.gui->paused_btn_pressed();
  EXPECT_EQ(game::InGameGUI::Mode, 1);
  EXPECT_EQ(f.world.time().time_scale, 0.f);
  EXPECT_TRUE(f.pause->active_self());
  EXPECT_FALSE(f.ingame->active_self());
  EXPECT_EQ(ads.count("start_ad"), c.interstitials);
  EXPECT_EQ(game::InGameGUI::ads_counter, c.interstitials);

  // Resume has to undo all that pause did: the mode, the time scale and both panels.
  f.gui->resume_pressed();
  EXPECT_EQ(game::InGameGUI::Mode, 0);
  EXPECT_EQ(f.world.time().time_scale, 1.f);
  EXPECT_FALSE(f.pause->active_self());
  EXPECT_TRUE(f.ingame->active_self());
}

// One excluded country and one other. Both pause the game in the same way and differ only in the
// ad request.
INSTANTIATE_TEST_SUITE_P(Country, Pause,
                         ::testing::Values(PauseCase{"Pakistan", 0}, PauseCase{"Germany", 1}));

// The loading screen's two entries: the restart reloads the mission scene, the others name a scene.
struct LoadingEar : engine::Component {
  // Kept apart from the named scenes, so a restart that went through the wrong entry would show up
  // as a scene instead of a reload.
  int reloads = 0;
  std::vector<std::string> scenes;
  void start_loading_loaded() { ++reloads; }
  void start_loading(const std::string& scene) { scenes.push_back(scene); }
  static void describe(engine::TypeInfo<LoadingEar>& t) {
    // Both entries are registered under the names used in the messages, and only the second takes
    // an argument.
    t.operation("start_loading_loaded", &LoadingEar::start_loading_loaded)
        .operation("start_loading", &LoadingEar::start_loading);
  }
};

TEST(InGameGUI, RestartReloadsTheSceneAndClearsTheEndFlag) {
  HudWorld f;
  // The type must be in the registry before a component of it can be added to the world.
  f.registry.add<LoadingEar>("LoadingEar");
  auto& ear = f.world.add_component<LoadingEar>(*f.loading);
  game::game_data::is_game_end = true;
  f.world.set_time_scale(0);
  f.gui->restart_btn_pressed();
  EXPECT_FALSE(game::game_data::is_game_end);
  EXPECT_TRUE(f.loading->active_self());
  EXPECT_EQ(f.world.time().time_scale, 1.f);
  EXPECT_EQ(ear.reloads, 1);
  // The restart must use the reload entry alone, without also asking for a scene by name.
  EXPECT_TRUE(ear.scenes.empty());
}

// Pause belongs to a mission in play: at the start panel (mode -1) or on the results (mode 2) neither
// the pause button nor resume changes anything, so resuming cannot start play without the start.
struct OffPlayCase {
  int mode;
  float time_scale;
};

class PauseOutsidePlay : public ::testing::TestWithParam<OffPlayCase> {};

TEST_P(PauseOutsidePlay, PauseAndResumeLeaveTheModeAndTimeAlone) {
  const OffPlayCase& c = GetParam();
  HudWorld f;
  game::InGameGUI::Mode = c.mode;
  f.world.set_time_scale(c.time_scale);
  // Hidden first, so that a resume that wrongly took effect would be seen bringing it back.
  f.ingame->set_active(false);
  f.gui->paused_btn_pressed();
  EXPECT_EQ(game::InGameGUI::Mode, c.mode);
  EXPECT_EQ(f.world.time().time_scale, c.time_scale);
  EXPECT_FALSE(f.pause->active_self());
  f.gui->resume_pressed();
  EXPECT_EQ(game::InGameGUI::Mode, c.mode);
  EXPECT_EQ(f.world.time().time_scale, c.time_scale);
  EXPECT_FALSE(f.ingame->active_self());
}

// The time scales are chosen to expose either mistake: at 0 a wrong resume would raise it to 1,
// and at 1 a wrong pause would drop it to 0.
INSTANTIATE_TEST_SUITE_P(Modes, PauseOutsidePlay,
                         ::testing::Values(OffPlayCase{-1, 0.f}, OffPlayCase{2, 1.f}));

// The window losing focus or being minimised pauses a mission in play as the pause button does;
// getting it back leaves the pause to the player, and outside play nothing changes.
struct FocusCase {
  const char* what;
  // The two hooks have opposite senses: false means the window was lost for focus, while true
  // means it was minimised for pause.
  bool minimise_hook;  // on_application_pause rather than on_application_focus
  bool value;
  int mode_before, mode_after;
};

// GoogleTest finds this overload by argument type and prints the case's description instead of its
// raw bytes.
void PrintTo(const FocusCase& c, std::ostream* os) {
  *os << c.what;
}

class WindowFocus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(WindowFocus, LosingTheWindowPausesAMissionInPlay) {
  const FocusCase& c = GetParam();
  HudWorld f;
  // An already paused case goes through the real button, so the panel and time scale match the
  // mode. This must come before the mode is overwritten, since pausing works only in play.
  if (c.mode_before == 1) f.gui->paused_btn_pressed();
  game::InGameGUI::Mode = c.mode_before;
  // Read after any pause above, so for the already paused cases it is 0 and must remain 0 when the
  // window comes back.
  const float scale_before = f.world.time().time_scale;
  if (c.minimise_hook)
    f.world.notify_application_pause(c.value);
  else
    f.world.notify_application_focus(c.value);
  EXPECT_EQ(game::InGameGUI::Mode, c.mode_after);
  // True only when this notification caused the pause. In the other cases the time scale must be
  // exactly what it was before.
  const bool paused_now = c.mode_before != 1 && c.mode_after == 1;
  EXPECT_EQ(f.world.time().time_scale, paused_now ? 0.f : scale_before);
  EXPECT_EQ(f.pause->active_self(), c.mode_after == 1);
}

INSTANTIATE_TEST_SUITE_P(Changes, WindowFocus,
                         ::testing::Values(FocusCase{"focus lost in play", false, false, 0, 1},
                                           FocusCase{"minimised in play", true, true, 0, 1},
                                           FocusCase{"focus back while paused", false, true, 1, 1},
                                           FocusCase{"shown again while paused", true, false, 1, 1},
                                           FocusCase{"focus lost at the start panel", false, false, -1, -1},
                                           FocusCase{"minimised on the results", true, true, 2, 2}));

struct FpsCase {
  int pref;
  float frame_time;
  bool shown;
  std::string text;
};

class FrameRateText : public ::testing::TestWithParam<FpsCase> {};

TEST_P(FrameRateText, TheTestingConfigurationShowsTheMeasuredRate) {
  const FpsCase& c = GetParam();
  // The preference goes through the constructor because the HUD reads it at its start, while the
  // frame time can be changed afterwards.
  HudWorld f(c.pref);
  f.frame_time = c.frame_time;
  // 120 frames cover 2.4 s at 1/50 and 4 s at 1/30, so the measurement can settle after the
  // fixture's first frame, which ran at its default length.
  f.step(120);
  EXPECT_EQ(f.fps->active_self(), c.shown);
  EXPECT_EQ(game::text_of(f.fps), c.text);
}

// The rate is the inverse of the frame time, so 1/30 s reads 30 FPS. With the preference at 0 the
// text is still the one HudWorld set.
INSTANTIATE_TEST_SUITE_P(Profiles, FrameRateText,
                         ::testing::Values(FpsCase{1, 1 / 50.f, true, "50 FPS"},
                                           FpsCase{1, 1 / 30.f, true, "30 FPS"},
                                           FpsCase{0, 1 / 50.f, false, "FPS"}));

TEST(InGameGUI, RocketValueMirrorsIntoTheProfile) {
  HudWorld f;
  // Created active, so the update below has to hide it; rocket_finished then shows it again.
  engine::GameObject& out = f.object("out_of_rockets");
  f.gui->out_of_rockets = out;
  f.gui->game_object().send_message("update_rocket_value", 2);
  EXPECT_FALSE(out.active_self());
  EXPECT_EQ(game::text_of(f.rocket_text), "2");
  EXPECT_EQ(f.prefs.get_int("rocket_count"), 2);
  f.gui->rocket_finished();
  EXPECT_TRUE(out.active_self());
}

struct RocketCountCase {
  const char* what;
  // The level's own supply. It counts towards the number shown but never reaches the profile.
  int allowance_left;  // as the launcher reports it
  int own;             // "rocket_count", as the launcher passes it
  bool kit;            // then the rocket kit is bought
  const char* shown;
  int stored;  // "rocket_count" after
};

void PrintTo(const RocketCountCase& c, std::ostream* os) {
  *os << c.what;
}

class RocketCount : public ::testing::TestWithParam<RocketCountCase> {};

// The count is every rocket the launcher still has to fire, the level's and the player's own; the
// profile keeps only the player's own.
TEST_P(RocketCount, ShowsTheAllowanceLeftWithThePlayersOwn) {
  const RocketCountCase& c = GetParam();
  HudWorld f;
  engine::GameObject& out = f.object("out_of_rockets");
  f.gui->out_of_rockets = out;
  // Shows the out-of-rockets object first, so the final check proves that the later updates hid
  // it.
  f.gui->rocket_finished();
  // Exactly enough for the kit, and without effect in the cases that do not buy it.
  f.prefs.set_int("total_coins", 750);
  f.gui->update_rocket_value(c.own);
  // The launcher reports the two parts in separate calls, so the text must combine this one with
  // the own count given just before.
  f.gui->set_rocket_remaining(c.allowance_left);
  if (c.kit) f.gui->rocket_kit_pressed();
  EXPECT_EQ(game::text_of(f.rocket_text), c.shown);
  EXPECT_EQ(f.prefs.get_int("rocket_count"), c.stored);
  EXPECT_FALSE(out.active_self()) << "rockets are left";
}

// Shown is the allowance plus the player's own: 2 + 1 = 3, with 1 stored. The kit raises the own
// count from 0 to 3, so an allowance of 1 shows 4 while the profile holds 3.
INSTANTIATE_TEST_SUITE_P(Stocks, RocketCount,
                         ::testing::Values(RocketCountCase{"the allowance only", 2, 0, false, "2", 0},
                                           RocketCountCase{"both", 2, 1, false, "3", 1},
                                           RocketCountCase{"the players own only", 0, 2, false, "2", 2},
                                           RocketCountCase{"a kit on top of the allowance", 1, 0, true, "4",
                                                           3}));

TEST(InGameGUI, DuckButtonReachesThePlayer) {
  HudWorld f;
  Probe& player = f.probe_object("player", "Player");
  f.gui->Duck_Pressed();
  // The HUD does not handle ducking itself: one press sends one message to the object tagged
  // Player.
  EXPECT_EQ(player.count("DuckBehavior"), 1);
}

TEST(InGameGUI, CountryCheckIsBypassedByTheTestingSwitch) {
  HudWorld f;
  Probe& ads = f.probe_object("ads", "ads_obj");
  f.prefs.set_string("which_country", "Pakistan");
  f.gui->ads_obj = ads.game_object();
  // Set before the pause, which is when the country is checked. The same country without this
  // switch gives no ad request in the Pause cases above.
  game::main_menu_1::ignore_country = true;
  f.gui->paused_btn_pressed();
  EXPECT_EQ(ads.count("start_ad"), 1);
}

}  // namespace
