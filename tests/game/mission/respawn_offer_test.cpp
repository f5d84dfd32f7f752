// A mission lost by the player's death: GameManager relays it, the HUD opens the respawn offer, and
// either its countdown runs out (the failure panel) or the player pays and comes back.
#include <gtest/gtest.h>

#include "engine/anim/camera_motion.h"
#include "engine/core/world.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/graphics.h"
#include "game/hud/in_game_gui.h"
#include "game/menus/game_manager1.h"
#include "game/mission/game_manager.h"
#include "game/player/player_damage_controller.h"
#include "game/profile/game_data.h"
#include "game/register_game_types.h"
#include "tests/game/mission/mission_world.h"

namespace {

// The player types come first, so that register_types finds a Gun already registered and leaves
// its stub out.
void register_with_player(engine::Registry& r) {
  game::register_player_types(r);
  mission_test::register_types(r);
}

// Joins a real HUD, manager and player damage controller without probes, so a hit on the player
// travels the whole way to the panels. The constructor fills in the object pointers and steps one
// frame.
struct LostMission : sky_test::WorldFixture {
  game::InGameGUI* gui = nullptr;
  game::GameManager* manager = nullptr;
  game::player_damage_controller* health = nullptr;
  engine::GameObject *hud_canvas, *respawn_panel, *fail_panel, *no_ad_panel, *not_enough, *ring, *price;

  LostMission() : sky_test::WorldFixture(register_with_player) {
    game::GameManager::level_no = 3;
    // Makes a named object, with a component looked up by type name if one is given, and hides it
    // unless told otherwise. The panels therefore start hidden, and a test that finds one active
    // knows the HUD opened it.
    auto widget = [&](const char* name, const char* type = nullptr, bool shown = false) {
      engine::GameObject& o = world.create_object(name);
      if (type) world.add_component(o, *registry.find(type));
      o.set_active(shown);
      return &o;
    };
    hud_canvas = widget("hud_canvas", nullptr, true);
    respawn_panel = widget("level_respwan_panel");
    fail_panel = widget("level_fail_panel");
    no_ad_panel = widget("ad_not_available_panel");
    not_enough = widget("not_enough_panel");
    ring = widget("ring", "Image", true);
    price = widget("price", "Text", true);
    // The charge for a respawn is read from this text, so the coin amounts in the tests are chosen
    // around 200.
    price->get_component<engine::Text>()->text = "200";

    engine::GameObject& h = world.create_object("hud");
    // Kept inactive until the references below are assigned, so that neither component wakes half
    // configured.
    h.set_active(false);
    h.set_tag("ingamegui");
    gui = &world.add_component<game::InGameGUI>(h);
    // The manager sits on the same object as the HUD component, so messages it sends to the object
    // tagged "ingamegui" reach the HUD.
    manager = &world.add_component<game::GameManager>(h);
    gui->hud_canvas = *hud_canvas;
    gui->level_respwan_panel = *respawn_panel;
    gui->level_fail_panel = *fail_panel;
    gui->ad_not_available_panel = *no_ad_panel;
    gui->not_enough_panel = *not_enough;
    gui->respwan_image_fill = *ring;
    gui->respwan_price_text = *price;
    h.set_active(true);

    engine::GameObject& p = world.create_object("player");
    p.set_tag("Player");
    health = &world.add_component<game::player_damage_controller>(p);
    step();
  }

  float ring_fill() const { return ring->get_component<engine::Image>()->fill_amount; }
  // The player dies and the offer opens 0.4 s later.
  void die() {
    // One hit of 150 is more than the player's 100 health, so it kills at once.
    health->game_object().send_message("make_damage", 150.f);
    // 0.45 s is just past the 0.4 s relay delay, with a little room for frame timing.
    run_game_seconds(0.45f);
  }
};

TEST(RespawnOffer, DeathOpensTheOfferWhoseTwentySecondCountdownLosesTheMission) {
  LostMission f;
  f.health->game_object().send_message("make_damage", 150.f);
  EXPECT_TRUE(f.manager->game_end_called);
  EXPECT_FALSE(f.manager->is_game_status);
  EXPECT_FALSE(f.respawn_panel->active_self()) << "the offer waits for the relay";
  f.run_game_seconds(0.45f);
  EXPECT_TRUE(f.respawn_panel->active_self());
  EXPECT_FALSE(f.hud_canvas->active_self());
  EXPECT_TRUE(f.gui->can_fill_respwan_image);
  EXPECT_TRUE(game::game_data::is_game_end);
  f.run_game_seconds(1.f);
  EXPECT_EQ(game::InGameGUI::Mode, 2);

  // 0.45 + 1 + 8.95 = 10.4 s since the death, less the 0.4 s delay, is 10 s of the 20 s countdown,
  // so the ring is half full.
  f.run_game_seconds(8.95f);  // 10 s into the offer, which opened 0.4 s after the death
  EXPECT_NEAR(f.ring_fill(), 0.5f, 0.01f);
  EXPECT_FALSE(f.fail_panel->active_self());
  f.world.set_time_scale(0);
  f.step(600);
  EXPECT_NEAR(f.ring_fill(), 0.5f, 0.01f) << "the countdown is game time";
  f.world.set_time_scale(1);
  // Brings the offer to 19.9 s, just short of its end; the 0.2 s that follow take it to 20.1 s and
  // over the limit.
  f.run_game_seconds(9.9f);
  EXPECT_FALSE(f.fail_panel->active_self());
  f.run_game_seconds(0.2f);
  EXPECT_TRUE(f.fail_panel->active_self());
  EXPECT_FALSE(f.respawn_panel->active_self());
  EXPECT_FALSE(f.gui->can_fill_respwan_image);
  EXPECT_FLOAT_EQ(f.ring_fill(), 0.f);
  EXPECT_EQ(f.prefs.get_int("my_custom_level_fail_tut_purchase"), 1)
      << "the first loss arms the upgrade tutorial";
  EXPECT_TRUE(f.manager->game_end_called);
  EXPECT_FALSE(f.manager->is_game_status);
}

TEST(RespawnOffer, OnlyTheFirstLossArmsTheUpgradeTutorial) {
  LostMission f;
  // A stored 2 makes this count as a later loss, so the tutorial key must stay absent.
  f.prefs.set_int("level_fail_first_time_tut", 2);
  f.die();
  // Called directly to reach the failure panel without waiting out the countdown.
  f.gui->open_fail_panel();
  EXPECT_FALSE(f.prefs.has_key("my_custom_level_fail_tut_purchase"));
}

TEST(RespawnOffer, RespawnForCoinsPaysAndReturnsToPlayHealed) {
  LostMission f;
  f.prefs.set_int("total_coins", 250);
  f.die();
  // 250 coins less the price of 200 leaves 50. The payment and the closing of the offer show at
  // once, while the return to play is checked after the relay delay.
  f.gui->respwan_button_pressed({});
  EXPECT_EQ(f.prefs.get_int("total_coins"), 50);
  EXPECT_FALSE(f.respawn_panel->active_self());
  EXPECT_FALSE(f.gui->can_fill_respwan_image);
  f.run_game_seconds(0.45f);
  EXPECT_EQ(game::InGameGUI::Mode, 0);
  EXPECT_TRUE(f.hud_canvas->active_self());
  EXPECT_FALSE(game::game_data::is_game_end);
  EXPECT_FALSE(f.manager->game_end_called);
  EXPECT_FALSE(f.health->is_player_dead);
  EXPECT_FLOAT_EQ(f.health->overall_damage, 0.f) << "healed without an item controller too";
  EXPECT_EQ(f.gui->player_health, 100);

  // Leaves the same 1.2 s before the next hit as the scene test below leaves between its hits.
  f.run_game_seconds(1.2f);
  f.die();  // a later death ends the mission again
  EXPECT_TRUE(f.respawn_panel->active_self());
  EXPECT_TRUE(f.gui->can_fill_respwan_image);
}

TEST(RespawnOffer, TooFewCoinsFreezeBehindTheNotEnoughPanel) {
  LostMission f;
  f.prefs.set_int("total_coins", 150);
  f.die();
  // 150 coins do not cover 200, so nothing is taken. The world freezes instead, and since the
  // countdown runs on game time it holds still behind the panel.
  f.gui->respwan_button_pressed({});
  EXPECT_EQ(f.prefs.get_int("total_coins"), 150);
  EXPECT_TRUE(f.not_enough->active_self());
  EXPECT_EQ(f.world.time().time_scale, 0.f);
  EXPECT_TRUE(f.gui->is_custom_purchase_is_happening);
  EXPECT_TRUE(f.gui->can_fill_respwan_image) << "the countdown keeps its state";
}

TEST(RespawnOffer, UnreadablePriceChargesNothing) {
  LostMission f;
  f.prefs.set_int("total_coins", 250);
  f.die();
  // The whole text has to be a number that is not negative: leading digits as in "200 coins" are
  // not enough, and charging -5 would raise the balance to 255. A refused press leaves the offer
  // open, which is why one world serves all four texts.
  for (const char* text : {"", "two hundred", "200 coins", "-5"}) {
    f.price->get_component<engine::Text>()->text = text;
    f.gui->respwan_button_pressed({});
    EXPECT_EQ(f.prefs.get_int("total_coins"), 250) << text;
    EXPECT_TRUE(f.respawn_panel->active_self()) << text;
  }
  EXPECT_TRUE(f.logged("respawn price is not a number: \"two hundred\""));
}

TEST(RespawnOffer, NoVideoLeadsToTheFailurePanel) {
  LostMission f;
  f.die();
  // Swaps the offer for the notice; only the OK press that follows leads on to the failure panel
  // and stops the countdown.
  f.gui->ad_not_available();
  EXPECT_TRUE(f.no_ad_panel->active_self());
  EXPECT_FALSE(f.respawn_panel->active_self());
  f.gui->ok_pressed_ad_not_avalable();
  EXPECT_FALSE(f.no_ad_panel->active_self());
  EXPECT_TRUE(f.fail_panel->active_self());
  EXPECT_FALSE(f.gui->can_fill_respwan_image);
}

TEST(RespawnOffer, VideoCompletionRevivesOnlyWhenTheReviveFlagIsSet) {
  LostMission f;
  f.die();
  // The flag is not set yet, so this completion must leave the mission lost even after the relay
  // delay has passed.
  f.gui->revive_video_add_coins();
  f.run_game_seconds(0.45f);
  EXPECT_TRUE(f.manager->game_end_called) << "no revive flag, no respawn";
  game::GameManager1::revive_ads = true;
  f.gui->revive_video_add_coins();
  // The flag is used up by the call, so one video gives one respawn.
  EXPECT_FALSE(game::GameManager1::revive_ads);
  f.run_game_seconds(0.45f);
  EXPECT_FALSE(f.manager->game_end_called);
  EXPECT_EQ(game::InGameGUI::Mode, 0);
}

// The shipped scene's wiring: enemy fire stands in as hits sent to the player.
TEST(RespawnOffer, TheMissionSceneShowsHitsAndEndsOnTheFailurePanel) {
  sky_test::WorldFixture f(game::register_game_types);
  f.install_systems();
  game::GameManager::level_no = 3;
  f.scenes.load_now("assult_scene");
  f.step(5);
  engine::GameObject* start = f.world.find("start_btn");
  ASSERT_NE(start, nullptr);
  // A press and a release together make the click that runs the button's action from the scene
  // data.
  start->get_component<engine::Button>()->pointer_down();
  start->get_component<engine::Button>()->pointer_up(true);
  ASSERT_EQ(game::InGameGUI::Mode, 0);

  engine::GameObject* player = f.world.find_with_tag("Player");
  ASSERT_NE(player, nullptr);
  auto* health = player->get_component<game::player_damage_controller>();
  ASSERT_NE(health, nullptr);
  auto* overlay = f.world.find("damage_overlay")->get_component<engine::Image>();
  // Confirms that the scene data points the damage controller at this overlay, which the hit below
  // should switch on.
  ASSERT_EQ(health->damage_shower_texture.get(), &overlay->game_object());
  EXPECT_FALSE(overlay->enabled());
  auto* shake = f.world.find_with_tag("MainCamera")->get_component<engine::CameraShake>();
  ASSERT_NE(shake, nullptr);

  // 100 health less 30 gives the 70 shown on the HUD.
  player->send_message("make_damage", 30.f);
  EXPECT_TRUE(overlay->enabled());
  EXPECT_TRUE(shake->shaking());
  EXPECT_EQ(f.world.find("health_value_count")->get_component<engine::Text>()->text, "70");

  // Three more hits bring the damage from 30 to 120. After the second of them it is 90, so the
  // player is still alive, and the last one kills. The hits are kept 1.2 s apart.
  for (int i = 0; i < 3; ++i) {
    f.run_game_seconds(1.2f);
    player->send_message("make_damage", 30.f);
  }
  EXPECT_TRUE(health->is_player_dead);
  f.run_game_seconds(0.5f);
  EXPECT_TRUE(f.world.find("level_respwan_panel")->active_self());
  EXPECT_EQ(f.world.find("respwan_price")->get_component<engine::Text>()->text, "200");
  // The offer has been open about 0.1 s by now, so this reaches about 10.1 s and a fill near
  // 0.495, inside the 0.03 tolerance. The next 10 s take it to about 20.1 s, past the end of the
  // countdown.
  f.run_game_seconds(10.f);
  EXPECT_NEAR(f.world.find("respwan_image_fill")->get_component<engine::Image>()->fill_amount, 0.5f, 0.03f);
  f.run_game_seconds(10.f);
  EXPECT_TRUE(f.world.find("level_fail_panel")->active_self());
  auto* manager = f.world.find_object_of_type<game::GameManager>();
  EXPECT_TRUE(manager->game_end_called);
  EXPECT_FALSE(manager->is_game_status);
}

}  // namespace
