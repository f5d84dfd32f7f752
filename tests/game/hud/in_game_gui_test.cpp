#include "game/hud/in_game_gui.h"

#include <gtest/gtest.h>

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
                     *ingame = nullptr, *loading = nullptr;
  Probe* loading_probe = nullptr;

  HudWorld() {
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
    loading_probe = &probe_object("loading", "Untagged");
    loading = &loading_probe->game_object();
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
    hud.set_active(true);
    step();
  }
};

struct HealthCase {
  int damage;
  std::string health_text;
  bool armour_shown;
  std::string armour_text;
  float fill;
};

class HealthChanges : public ::testing::TestWithParam<HealthCase> {};

TEST_P(HealthChanges, HealthAndArmourFollowTheDamageTotal) {
  const HealthCase& c = GetParam();
  HudWorld f;
  f.gui->game_object().send_message("health_changes", c.damage);
  EXPECT_EQ(game::text_of(f.health_value), c.health_text);
  EXPECT_EQ(f.armour_label->active_self(), c.armour_shown);
  if (c.armour_shown) {
    EXPECT_EQ(game::text_of(f.armour_value), c.armour_text);
  }
  EXPECT_FLOAT_EQ(game::fill_of(f.health_img), c.fill);
  EXPECT_EQ(f.gui->player_health, std::stoi(c.health_text));
}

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
  f.prefs.set_int("rocket_count", 1);
  f.gui->rocket_kit_pressed();
  EXPECT_EQ(f.prefs.get_int("total_coins"), c.coins);
  if (c.refilled) {
    EXPECT_EQ(f.prefs.get_int("rocket_count"), 3);
    EXPECT_EQ(f.gui->total_rocket_pack, 3);
    EXPECT_EQ(game::text_of(f.rocket_text), "3");
    EXPECT_EQ(gun.count("update_rocket"), 1);
    EXPECT_FALSE(f.not_enough->active_self());
    EXPECT_EQ(f.world.time().time_scale, 1.f);
  } else {
    EXPECT_EQ(f.prefs.get_int("rocket_count"), 1);
    EXPECT_EQ(gun.count("update_rocket"), 0);
    EXPECT_TRUE(f.not_enough->active_self());
    EXPECT_TRUE(f.gui->is_custom_purchase_is_happening);
    EXPECT_EQ(f.world.time().time_scale, 0.f);
  }
}

INSTANTIATE_TEST_SUITE_P(Coins, RocketRefill,
                         ::testing::Values(RefillCase{749, false}, RefillCase{750, true}));

TEST(InGameGUI, NextFromLevelFourLeavesLevelFiveBeforeTheMenuLoads) {
  HudWorld f;
  game::GameManager::level_no = 4;
  f.gui->level_no = 4;
  game::game_data::is_game_end = true;
  f.world.set_time_scale(0);
  f.gui->next_button_pressed();
  EXPECT_EQ(game::GameManager::level_no, 5);
  EXPECT_FALSE(game::game_data::is_game_end);
  EXPECT_EQ(f.world.time().time_scale, 1.f);
  EXPECT_TRUE(f.loading->active_self());
  ASSERT_EQ(f.loading_probe->count("start_loading"), 1);
  EXPECT_EQ(*f.loading_probe->first("start_loading")->arg.get_if<std::string>(), "main_menu");
  EXPECT_TRUE(game::GameManager1::make_weapon_selection);
}

struct PauseCase {
  std::string country;
  int interstitials;
};

class Pause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(Pause, PauseFreezesAndAsksForAnInterstitialOutsideTheExcludedCountry) {
  const PauseCase& c = GetParam();
  HudWorld f;
  Probe& ads = f.probe_object("ads", "ads_obj");
  f.prefs.set_string("which_country", c.country);
  f.gui->ads_obj = ads.game_object();
  f.gui->paused_btn_pressed();
  EXPECT_EQ(game::InGameGUI::Mode, 1);
  EXPECT_EQ(f.world.time().time_scale, 0.f);
  EXPECT_TRUE(f.pause->active_self());
  EXPECT_FALSE(f.ingame->active_self());
  EXPECT_EQ(ads.count("start_ad"), c.interstitials);
  EXPECT_EQ(game::InGameGUI::ads_counter, c.interstitials);

  f.gui->resume_pressed();
  EXPECT_EQ(game::InGameGUI::Mode, 0);
  EXPECT_EQ(f.world.time().time_scale, 1.f);
  EXPECT_FALSE(f.pause->active_self());
  EXPECT_TRUE(f.ingame->active_self());
}

INSTANTIATE_TEST_SUITE_P(Country, Pause,
                         ::testing::Values(PauseCase{"Pakistan", 0}, PauseCase{"Germany", 1}));

TEST(InGameGUI, RestartReloadsTheSceneAndClearsTheEndFlag) {
  HudWorld f;
  game::game_data::is_game_end = true;
  f.gui->restart_btn_pressed();
  EXPECT_FALSE(game::game_data::is_game_end);
  EXPECT_TRUE(f.loading->active_self());
  EXPECT_EQ(f.loading_probe->count("start_loading"), 0);
}

TEST(InGameGUI, RocketValueMirrorsIntoTheProfile) {
  HudWorld f;
  engine::GameObject& out = f.object("out_of_rockets");
  f.gui->out_of_rockets = out;
  f.gui->game_object().send_message("update_rocket_value", 2);
  EXPECT_FALSE(out.active_self());
  EXPECT_EQ(game::text_of(f.rocket_text), "2");
  EXPECT_EQ(f.prefs.get_int("rocket_count"), 2);
  f.gui->rocket_finished();
  EXPECT_TRUE(out.active_self());
}

TEST(InGameGUI, DuckButtonReachesThePlayer) {
  HudWorld f;
  Probe& player = f.probe_object("player", "Player");
  f.gui->Duck_Pressed();
  EXPECT_EQ(player.count("DuckBehavior"), 1);
}

TEST(InGameGUI, CountryCheckIsBypassedByTheTestingSwitch) {
  HudWorld f;
  Probe& ads = f.probe_object("ads", "ads_obj");
  f.prefs.set_string("which_country", "Pakistan");
  f.gui->ads_obj = ads.game_object();
  game::main_menu_1::ignore_country = true;
  f.gui->paused_btn_pressed();
  EXPECT_EQ(ads.count("start_ad"), 1);
}

}  // namespace
