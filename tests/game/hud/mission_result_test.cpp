// A relayed result on the HUD: the coin reward of a win and the level it unlocks, the tutorial keys of a
// first loss, the success panel's figures, and the offers around it (double coins, rating, share).
#include <gtest/gtest.h>

#include <tuple>

#include "engine/ui/widgets/graphics.h"
#include "game/common/ui_access.h"
#include "game/hud/count_up_text.h"
#include "game/hud/in_game_gui.h"
#include "game/menus/app_requests.h"
#include "game/menus/nec_selection.h"
#include "game/mission/game_manager.h"
#include "game/profile/game_data.h"
#include "tests/game/mission/mission_world.h"

namespace {

// The main camera's sound cues, counted.
struct CameraEar : engine::Component {
  // Both counters are read directly by the tests. A result should raise accomplished once however
  // often it is relayed, so the exact count matters, not just that a sound played.
  int accomplished = 0, clicks = 0;
  void play_mission_accomplish_sound() { ++accomplished; }
  void play_click_sound() { ++clicks; }
  // This type is local to the tests, so the HUD can reach it only by name. The operation strings
  // must match the cues the HUD sends, or the counters stay at 0.
  static void describe(engine::TypeInfo<CameraEar>& t) {
    t.operation("play_mission_accomplish_sound", &CameraEar::play_mission_accomplish_sound)
        .operation("play_click_sound", &CameraEar::play_click_sound);
  }
};

struct ResultWorld : mission_test::MissionFixture {
  game::InGameGUI* gui = nullptr;
  engine::GameObject *hud_canvas, *success, *respawn, *fail, *coins_text, *kills_text, *head_shots_text,
      *rate_panel, *share_panel, *share_added, *share_btn, *doubled, *doubled_text, *not_enough;
  CameraEar* camera = nullptr;

  ResultWorld() {
    engine::GameObject& hud = staged("hud", "ingamegui");
    gui = &world.add_component<game::InGameGUI>(hud);
    // Panels start hidden, so a panel found active later was opened by the code under test or by
    // the test itself.
    auto hidden = [&](const char* name) {
      engine::GameObject* o = &object(name);
      o->set_active(false);
      return o;
    };
    hud_canvas = &object("hud_canvas");
    success = hidden("level_success_panel");
    respawn = hidden("level_respwan_panel");
    fail = hidden("level_fail_panel");
    rate_panel = hidden("rate_us_panel");
    share_panel = hidden("share_us_panel");
    share_added = hidden("share_added_coins");
    share_btn = hidden("share_us_btn");
    doubled = hidden("doubled_panel");
    not_enough = hidden("not_enough_panel");
    coins_text = &text_widget("game_end_total_coins");
    kills_text = &text_widget("game_end_enimies_killed_count");
    head_shots_text = &text_widget("game_end_headshot_count");
    doubled_text = &text_widget("double_coins_text");
    registry.add<CameraEar>("CameraEar");
    engine::GameObject& cam = object("camera");
    cam.set_tag("MainCamera");
    camera = &world.add_component<CameraEar>(cam);
    gui->hud_canvas = *hud_canvas;
    gui->level_success_panel = *success;
    gui->level_respwan_panel = *respawn;
    gui->level_fail_panel = *fail;
    gui->rate_us_panel = *rate_panel;
    gui->share_us_panel = *share_panel;
    gui->share_added_coins = *share_added;
    gui->share_us_btn = *share_btn;
    gui->doubled_panel = *doubled;
    gui->not_enough_panel = *not_enough;
    gui->game_end_total_coins = *coins_text;
    gui->game_end_enimies_killed_count = *kills_text;
    gui->game_end_headshot_count = *head_shots_text;
    gui->double_coins_text = *doubled_text;
    // The HUD goes live only after the panel and text references above are set, so its first frame
    // already finds them.
    hud.set_active(true);
    step();
    // Ten coins to start with, which paid() takes off again. They are enough for a respawn priced
    // 5 and too few for one priced 200.
    prefs.set_int("total_coins", 10);
    // The counters are static and outlive a world, so each new fixture clears them. Otherwise
    // kills from an earlier test would be paid here as well.
    counts(0, 0, 0, 0);
  }

  // The mission's counters as the soldiers, vehicles and the gun left them.
  void counts(int soldiers, int humvees, int helis, int head_shots) {
    game::GameManager::soldier_killed = soldiers;
    game::GameManager::humvee_destroyed = humvees;
    game::GameManager::heli_destroyed = helis;
    game::Gun_statics::head_shot_count = head_shots;
  }
  // The result with the soldier price fixed at r.
  void result(bool won, int r = 4) {
    // The price is 3 plus the first of three possible draws, so r must be 3, 4 or 5; r = 4 asks
    // for a draw of 1. Seeding comes straight before the result, because any draw in between would
    // use up the chosen one.
    world.random().seed(mission_test::seed_for_first_draw(3, r - 3));
    gui->game_is_ended(won);
  }
  // Coins gained since the fixture was built. The value turns negative when coins are spent: a
  // respawn for 5 leaves 5 of the 10 coins and gives -5.
  int paid() { return prefs.get_int("total_coins") - 10; }
  // The respawn button's price widget, showing `text`.
  void price_respawn(const char* text) {
    // The HUD takes the cost from this widget's text, so a test sets the price as a string before
    // the respawn button is pressed.
    engine::GameObject& price = text_widget("price");
    price.get_component<engine::Text>()->text = text;
    gui->respwan_price_text = price;
  }
};

// One win and what it must leave behind. The level counts as the highest when it is not below the
// unlocked number, and then the kill money, but not the head shot money, is doubled.
struct CoinCase {
  const char* name;
  int level, unlocked;
  int soldiers, humvees, helis, head_shots;
  // The factor is the soldier count, or twice that when doubled. The fixed part holds vehicles and
  // head shots: 20 for the vehicles, doubled, plus 3 head shots at 5 each gives 55.
  int per_soldier_factor, fixed;  // the reward is per_soldier_factor × r + fixed
  // A win on the highest level raises the unlocked number by one, and a replay leaves it alone.
  // Air strikes are the number added, not the total.
  int unlocked_after, air_strikes_added;
};

class WinReward : public ::testing::TestWithParam<CoinCase> {};

TEST_P(WinReward, PaysKillsDoubledOnTheHighestLevelPlusHeadShotsAndUnlocksTheNext) {
  const CoinCase& c = GetParam();
  // Covers every price the draw can give. Each one needs a world of its own, since a second result
  // in the same world would be ignored and the coins would already have been paid.
  for (int r : {3, 4, 5}) {
    ResultWorld f;
    game::GameManager::level_no = c.level;
    f.prefs.set_int("levels_unlocked", c.unlocked);
    // Starting from 4 rather than 0 tells adding from overwriting: the first win of level 9 must
    // leave 7, not 3.
    f.prefs.set_int("air_strike_count", 4);
    f.counts(c.soldiers, c.humvees, c.helis, c.head_shots);
    f.result(true, r);
    // For the first case at r = 4 this is 20 × 4 + 55 = 135.
    const int pay = c.per_soldier_factor * r + c.fixed;
    EXPECT_EQ(f.paid(), pay) << "r = " << r;
    EXPECT_EQ(f.gui->total_coins, pay);
    EXPECT_EQ(game::InGameGUI::run_coins_earned, pay);
    EXPECT_EQ(f.prefs.get_int("levels_unlocked"), c.unlocked_after);
    EXPECT_EQ(f.prefs.get_int("air_strike_count"), 4 + c.air_strikes_added);
    EXPECT_EQ(game::text_of(f.coins_text), std::to_string(pay));
    EXPECT_EQ(game::text_of(f.head_shots_text), std::to_string(c.head_shots));
    EXPECT_EQ(game::text_of(f.kills_text), std::to_string(c.soldiers));
    EXPECT_TRUE(f.success->active_self());
    EXPECT_FALSE(f.hud_canvas->active_self());
    EXPECT_FALSE(f.respawn->active_self());
    EXPECT_EQ(f.camera->accomplished, 1);
  }
}

// The last case wins level 7 with only 3 unlocked. It still doubles, so r = 4 pays 1 × 4 × 2 + 10
// = 18, but the unlocked number goes from 3 to 4 and not to 8. Case names become part of the test
// names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, WinReward,
                         ::testing::Values(
                             // (10r + 10 + 10) × 2 + 15: 115 to 155.
                             CoinCase{"HighestLevelDoubles", 5, 5, 10, 2, 1, 3, 20, 55, 6, 0},
                             // 10r + 20 + 15, nothing unlocked.
                             CoinCase{"ReplayDoesNotDouble", 2, 5, 10, 2, 1, 3, 10, 35, 5, 0},
                             CoinCase{"NinthLevelGivesAirStrikes", 9, 9, 4, 0, 0, 0, 8, 0, 10, 3},
                             CoinCase{"NinthLevelReplayedGivesNone", 9, 10, 4, 0, 0, 0, 4, 0, 10, 0},
                             CoinCase{"LevelPastTheUnlockedOnesUnlocksOneMore", 7, 3, 1, 0, 0, 2, 2, 10, 4,
                                      0}),
                         [](const auto& info) { return std::string(info.param.name); });

// No unlocked level is stored by the test, and the win must still count level 1 as the highest: 5
// soldiers at 3 are doubled to 30, one head shot adds 5, and the stored number becomes 2.
TEST(MissionResult, AProfileThatNeverOpenedTheMenuWinsLevelOneAsItsHighest) {
  ResultWorld f;
  game::GameManager::level_no = 1;
  f.counts(5, 0, 0, 1);
  f.result(true, 3);
  EXPECT_EQ(f.paid(), 15 * 2 + 5);
  EXPECT_EQ(f.prefs.get_int("levels_unlocked"), 2);
}

TEST(MissionResult, ALossPaysNothingAndUnlocksNothing) {
  ResultWorld f;
  game::GameManager::level_no = 3;
  f.prefs.set_int("levels_unlocked", 3);
  // Kills of every kind are present, so a reward paid by mistake on a loss could not hide behind
  // zero counters.
  f.counts(10, 1, 1, 4);
  f.result(false);
  EXPECT_EQ(f.paid(), 0);
  EXPECT_EQ(f.prefs.get_int("levels_unlocked"), 3);
  // A loss first offers the respawn; the fail panel is a later step, which the tutorial test takes
  // through open_fail_panel.
  EXPECT_TRUE(f.respawn->active_self());
  EXPECT_FALSE(f.success->active_self());
}

TEST(MissionResult, ASecondResultWhileOneIsHandledIsIgnored) {
  ResultWorld f;
  game::GameManager::level_no = 4;
  f.prefs.set_int("levels_unlocked", 4);
  f.counts(3, 0, 0, 0);
  f.result(true, 5);
  // The first win pays 3 × 5 × 2 = 30. The check that it is above 0 matters, because comparing two
  // zero payments would prove nothing.
  const int first = f.paid();
  ASSERT_GT(first, 0);
  f.result(true, 5);
  f.result(false);
  EXPECT_EQ(f.paid(), first);
  EXPECT_EQ(f.prefs.get_int("levels_unlocked"), 5);
  EXPECT_TRUE(f.gui->game_status);
  EXPECT_FALSE(f.respawn->active_self());
  // A loss that got through would start the respawn countdown over a win, so the flag is checked
  // along with the panel.
  EXPECT_FALSE(f.gui->can_fill_respwan_image);
  EXPECT_EQ(f.camera->accomplished, 1);
}

TEST(MissionResult, TheFirstLossArmsTheUpgradeTutorialAndTheNextWinClosesIt) {
  ResultWorld f;
  game::GameManager::level_no = 2;
  f.prefs.set_int("levels_unlocked", 2);
  // The default of -1 stands for a key that was never written, which keeps it apart from any
  // stored value.
  const auto keys = [&] {
    return std::pair(f.prefs.get_int("level_fail_first_time_tut", -1),
                     f.prefs.get_int("my_custom_level_fail_tut_purchase", -1));
  };
  // Each result below is a new mission of the same profile.
  auto next_mission = [&] { f.gui->is_game_ended = false; };

  // The pair moves from (-1, 1) after the first loss to (2, 2) after the next win, and then stays
  // there. The fail panel is opened by hand because the loss alone only brings up the respawn
  // offer.
  f.result(false);
  f.gui->open_fail_panel();
  EXPECT_EQ(keys(), std::pair(-1, 1));
  next_mission();
  f.result(true);
  EXPECT_EQ(keys(), std::pair(2, 2));
  next_mission();
  f.result(false);
  f.gui->open_fail_panel();
  EXPECT_EQ(keys(), std::pair(2, 2)) << "later losses change neither key";
  next_mission();
  f.result(true);
  EXPECT_EQ(keys(), std::pair(2, 2));
}

TEST(MissionResult, AWinWithoutAnArmedTutorialWritesNoTutorialKey) {
  ResultWorld f;
  f.result(true);
  // Asks whether the key exists instead of reading it, since a default value would look the same
  // as a key that was written.
  EXPECT_FALSE(f.prefs.has_key("level_fail_first_time_tut"));
  EXPECT_FALSE(f.prefs.has_key("my_custom_level_fail_tut_purchase"));
}

TEST(MissionResult, TheFiguresRollUpInRealTimeAndTheLastOneOpensTheRatingOffer) {
  ResultWorld f;
  auto& roll = f.world.add_component<game::count_up_text>(*f.coins_text);
  // One second is 60 frames. After 30 frames the roll is near 25 of 50, and the wide bounds of 10
  // and 40 leave room for its exact curve; after 65 frames it must be over.
  roll.duration = 1.f;
  roll.effect_completed_msg = true;
  game::GameManager::level_no = 1;
  f.counts(5, 0, 0, 0);
  f.result(true, 5);
  ASSERT_EQ(f.paid(), 50);
  f.world.set_time_scale(0);  // a frozen game still shows its figures
  f.step(30);
  const int halfway = std::stoi(game::text_of(f.coins_text));
  EXPECT_GT(halfway, 10);
  EXPECT_LT(halfway, 40);
  EXPECT_FALSE(f.rate_panel->active_self());
  f.step(35);
  EXPECT_EQ(game::text_of(f.coins_text), "50");
  EXPECT_TRUE(f.rate_panel->active_self()) << "never rated: the offer follows the figures";
  EXPECT_TRUE(f.gui->should_show_rate_us);
}

TEST(MissionResult, AnInstallThatRatedIsNotAskedAgain) {
  ResultWorld f;
  f.prefs.set_int("rate_us_pressed", 1);
  // Opened by hand so that the later check means something; the fixture starts this panel hidden,
  // and it would pass untouched.
  f.share_panel->set_active(true);
  f.result(true);
  f.gui->success_effect_completed();
  EXPECT_FALSE(f.rate_panel->active_self());
  EXPECT_FALSE(f.share_panel->active_self());
  EXPECT_FALSE(f.gui->should_show_rate_us);
}

TEST(MissionResult, RatingOpensTheStorePageOnceAndAnswersTheOffer) {
  ResultWorld f;
  f.result(true);
  f.gui->success_effect_completed();
  f.gui->rate_us_pressed();
  EXPECT_EQ(f.prefs.get_int("rate_us_pressed"), 1);
  // A fatal check, because the next line reads element 0 and must not run on an empty list.
  ASSERT_EQ(game::app_requests::opened_urls.size(), 1u);
  EXPECT_EQ(game::app_requests::opened_urls[0], f.gui->rate_link);
  EXPECT_FALSE(f.rate_panel->active_self());
  EXPECT_EQ(f.camera->clicks, 1);
}

TEST(MissionResult, ADoubleCoinsVideoPaysTheMissionsCoinsOnceMore) {
  ResultWorld f;
  game::GameManager::level_no = 1;
  f.counts(4, 0, 0, 1);
  f.result(true, 4);
  // 4 soldiers at 4 make 16, doubled to 32, plus 5 for the head shot. The video then pays the same
  // 37 again, not double the new total.
  ASSERT_EQ(f.paid(), 37);
  f.gui->reward_video_add_coins();
  EXPECT_EQ(f.paid(), 74);
  EXPECT_EQ(game::InGameGUI::run_coins_earned, 74);
  EXPECT_TRUE(f.doubled->active_self());
  EXPECT_EQ(game::text_of(f.doubled_text), "74");
  EXPECT_EQ(game::text_of(f.coins_text), "74");
  f.gui->ok_pressed_doubled();
  EXPECT_FALSE(f.doubled->active_self());
}

// The platform's share sheet, as the share component offers it.
struct ShareSheet : engine::Component {
  int opened = 0;
  void share_game() { ++opened; }
  static void describe(engine::TypeInfo<ShareSheet>& t) {
    t.operation("share_game", &ShareSheet::share_game);
  }
};

TEST(MissionResult, ASharePaysOneHundredCoinsWhereASheetOpens) {
  ResultWorld f;
  f.registry.add<ShareSheet>("Share");
  engine::GameObject& sharer = f.object("sharer");
  auto& sheet = f.world.add_component<ShareSheet>(sharer);
  // Set before the result, because the result is what decides whether the share button appears.
  f.gui->share_obj = sharer;
  f.counts(2, 0, 0, 0);
  f.result(true, 3);
  const int reward = f.paid();
  EXPECT_TRUE(f.share_btn->active_self()) << "the offer is made where sharing exists";
  f.share_panel->set_active(true);
  f.gui->share_game();
  EXPECT_EQ(sheet.opened, 1);
  EXPECT_EQ(f.paid(), reward + 100);
  EXPECT_EQ(f.gui->total_coins, reward + 100);
  EXPECT_EQ(game::text_of(f.coins_text), std::to_string(reward + 100));
  EXPECT_EQ(f.prefs.get_int("share_us_propmt"), 1);
  EXPECT_FALSE(f.share_panel->active_self());
  EXPECT_TRUE(f.share_added->active_self());
  f.gui->ok_pressed_share_added_coins();
  EXPECT_FALSE(f.share_added->active_self());
}

TEST(MissionResult, WithoutAShareSheetNothingIsOfferedOrPaid) {
  ResultWorld f;
  f.result(true);
  EXPECT_FALSE(f.share_btn->active_self());
  const int reward = f.paid();
  f.share_panel->set_active(true);
  f.gui->share_game();
  EXPECT_EQ(f.paid(), reward);
  // The key must stay unset, since nothing was shared. The panel closes all the same, so the
  // player is not left in front of an offer that does nothing.
  EXPECT_FALSE(f.prefs.has_key("share_us_propmt"));
  EXPECT_FALSE(f.share_panel->active_self());
  EXPECT_FALSE(f.share_added->active_self());
  EXPECT_TRUE(f.logged("no share sheet to open; nothing is paid"));
}

TEST(MissionResult, ClosingTheNotEnoughCoinsPanelLetsTheRespawnCountdownRunOn) {
  ResultWorld f;
  f.price_respawn("200");
  f.result(false);
  f.step(10);
  f.gui->respwan_button_pressed({});
  ASSERT_TRUE(f.not_enough->active_self());
  ASSERT_EQ(f.world.time().time_scale, 0.f);
  const float frozen_at = f.gui->respwan_image_fill_time;
  // The panel here is a bare object, so the component behind its OK button is added by the test.
  // Pressing it must undo both the purchase flag and the stopped clock, or the countdown would
  // stay frozen.
  f.world.add_component<game::nec_selection>(*f.not_enough).ok_pressed();
  EXPECT_FALSE(f.not_enough->active_self());
  EXPECT_FALSE(f.gui->is_custom_purchase_is_happening);
  EXPECT_EQ(f.world.time().time_scale, 1.f);
  EXPECT_TRUE(f.respawn->active_self());
  f.step(10);
  EXPECT_GT(f.gui->respwan_image_fill_time, frozen_at);
  EXPECT_EQ(f.paid(), 0);
}

// A respawn bought at some point after a loss: the revived player plays on, whenever the results mode
// would have set in.
class RespawnAfterLoss : public ::testing::TestWithParam<int> {};

TEST_P(RespawnAfterLoss, TheRevivedPlayerPlaysOnAndTheResultsModeNeverReturns) {
  ResultWorld f;
  // The mission outcome relays the loss and answers the respawn request, each 0.4 s later.
  auto& outcome = f.world.add_component<game::GameManager>(f.gui->game_object());
  f.step();
  f.price_respawn("5");
  outcome.player_dead();
  f.run_game_seconds(0.45f);
  ASSERT_TRUE(f.gui->is_game_ended);
  // The loss is about 0.05 s old here. After 30 more frames the purchase falls at about 0.55 s and
  // its answer at about 0.95 s, just ahead of the results mode at 1 s; 90 frames put the purchase
  // well past it.
  f.step(GetParam());
  f.gui->respwan_button_pressed({});
  ASSERT_EQ(f.paid(), -5);
  f.run_game_seconds(0.45f);
  ASSERT_FALSE(f.gui->is_game_ended) << "the respawn came back";
  // Long enough to pass the 1 s mark in every case, so a results mode still pending from the loss
  // would show up in the checks below.
  f.run_game_seconds(2);
  EXPECT_EQ(game::InGameGUI::Mode, 0);
  EXPECT_FALSE(f.gui->is_game_ended);
  EXPECT_FALSE(game::game_data::is_game_end);
  EXPECT_TRUE(f.hud_canvas->active_self());
}

// Frames of 1/60 s from the result to the purchase: the respawn comes back before the results mode
// would set in (1 s after the result), or after it.
INSTANTIATE_TEST_SUITE_P(Moments, RespawnAfterLoss, ::testing::Values(1, 30, 90));

// The stored number becomes the smaller of the two: 2 stored with 1 left gives 1, while 1 stored
// with 5 left stays 1, so rockets picked up in a mission are not carried over.
TEST(MissionResult, RocketsCarriedOverOnlyEverGoDown) {
  ResultWorld f;
  for (auto [stored, remaining, after] : {std::tuple{0, 3, 0}, std::tuple{2, 1, 1}, std::tuple{1, 5, 1}}) {
    f.prefs.set_int("saved_missiles", stored);
    f.gui->rocket_remaining = remaining;
    f.gui->check_for_rockets();
    EXPECT_EQ(f.prefs.get_int("saved_missiles"), after) << stored << " " << remaining;
  }
}

}  // namespace
