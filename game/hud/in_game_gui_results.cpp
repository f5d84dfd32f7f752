// InGameGUI's result half: a result relayed by GameManager, and the respawn offer with its countdown
// ring after a loss.
#include <charconv>

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/common/ui_access.h"
#include "game/hud/in_game_gui.h"
#include "game/menus/game_manager1.h"
#include "game/mission/game_manager.h"
#include "game/profile/game_data.h"

namespace game {

void InGameGUI::update() {
  refresh_fps_text();
  if (!can_fill_respwan_image) return;
  respwan_image_fill_time += speed_of_image_filling * world().delta_time();
  set_fill(respwan_image_fill, respwan_image_fill_time / respwan_image_total_fill_time);
  if (respwan_image_fill_time >= respwan_image_total_fill_time) open_fail_panel();
}

void InGameGUI::game_is_ended(bool status) {
  game_data::is_game_end = true;
  if (is_game_ended) return;
  is_game_ended = true;
  game_status = status;
  calculate_scores();
  invoke(names::msg::make_game_end_mode, 1.0f);
  set_shown(adv_obj, true);
}

void InGameGUI::calculate_scores() {
  Show_Banner();
  set_shown(hud_canvas, false);
  soldier_killed = GameManager::soldier_killed;
  infantry_units_killed = GameManager::humvee_destroyed;
  heli_destroyed = GameManager::heli_destroyed;
  set_shown(ingame_penel, false);
  set_shown(pause_panel, false);
  set_shown(scrath_panel, false);
  if (game_status) {
    // The coin reward is the results screen's; a win here only changes panels.
    to_main_camera(names::msg::play_mission_accomplish_sound);
    set_shown(level_success_panel, true);
  } else {
    set_shown(level_respwan_panel, true);
    respwan_image_fill_time = 0;
    set_fill(respwan_image_fill, 0);
    can_fill_respwan_image = true;
  }
  show_ads();
}

void InGameGUI::make_game_end_mode() {
  Mode = 2;
}

void InGameGUI::stop_respawn_countdown() {
  can_fill_respwan_image = false;
  respwan_image_fill_time = 0;
  set_fill(respwan_image_fill, 0);
}

void InGameGUI::open_fail_panel() {
  engine::PrefStore& prefs = world().prefs();
  if (!prefs.has_key(names::key::level_fail_first_time_tut) ||
      prefs.get_int(names::key::level_fail_first_time_tut) == 1)
    prefs.set_int(names::key::my_custom_level_fail_tut_purchase, 1);
  stop_respawn_countdown();
  set_shown(level_respwan_panel, false);
  set_shown(level_fail_panel, true);
}

void InGameGUI::respwan_button_pressed(engine::Value price_text) {
  set_shown(adv_obj, false);
  const engine::ObjectRef* passed = price_text.get_if<engine::ObjectRef>();
  const std::string text = text_of(passed ? *passed : respwan_price_text);
  int price = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), price);
  if (ec != std::errc() || end != text.data() + text.size() || price < 0) {
    // Nothing is paid for a price that cannot be read; the offer stays open.
    log("respawn price is not a number: \"" + text + "\"");
  } else {
    engine::PrefStore& prefs = world().prefs();
    const int coins = prefs.get_int(names::key::total_coins);
    if (coins < price) {
      is_custom_purchase_is_happening = true;
      world().set_time_scale(0);
      set_shown(not_enough_panel, true);
    } else {
      prefs.set_int(names::key::total_coins, coins - price);
      respwan_things();
    }
  }
  to_main_camera(names::msg::play_click_sound);
}

void InGameGUI::respwan_things() {
  send_message(names::msg::player_respwaned);
  stop_respawn_countdown();
  set_shown(level_respwan_panel, false);
}

void InGameGUI::player_respwan() {
  set_shown(hud_canvas, true);
  game_data::is_game_end = false;
  Mode = 0;
  is_game_ended = false;
  game_status = true;
  // The item controller heals a revived player; without one the player is healed directly, so a
  // revive never returns to play at zero health.
  if (engine::GameObject* store = store_controller.get())
    store->send_message(names::msg::respwan_player);
  else if (engine::GameObject* p = world().find_with_tag(names::tag::Player))
    p->send_message(names::msg::use_medic_kit);
  world().set_time_scale(1);
  set_shown(ingame_penel, true);
}

void InGameGUI::revive_video_add_coins() {
  if (!GameManager1::revive_ads) return;
  respwan_things();
  GameManager1::revive_ads = false;
}

void InGameGUI::watch_an_ad() {
  set_shown(level_respwan_panel, false);
}

void InGameGUI::ad_not_available() {
  set_shown(level_respwan_panel, false);
  set_shown(ad_not_available_panel, true);
}

void InGameGUI::ok_pressed_ad_not_avalable() {
  set_shown(ad_not_available_panel, false);
  open_fail_panel();
}

void InGameGUI::describe_results(engine::TypeInfo<InGameGUI>& t) {
  using G = InGameGUI;
  t.field("is_game_ended", &G::is_game_ended)
      .field("game_status", &G::game_status)
      .field("soldier_killed", &G::soldier_killed)
      .field("infantry_units_killed", &G::infantry_units_killed)
      .field("heli_destroyed", &G::heli_destroyed)
      .field("total_coins", &G::total_coins)
      .field("respwan_image_fill", &G::respwan_image_fill)
      .field("speed_of_image_filling", &G::speed_of_image_filling)
      .field("respwan_image_fill_time", &G::respwan_image_fill_time)
      .field("respwan_image_total_fill_time", &G::respwan_image_total_fill_time)
      .field("can_fill_respwan_image", &G::can_fill_respwan_image)
      .field("level_success_panel", &G::level_success_panel)
      .field("level_fail_panel", &G::level_fail_panel)
      .field("level_respwan_panel", &G::level_respwan_panel)
      .field("scrath_panel", &G::scrath_panel)
      .field("ad_not_available_panel", &G::ad_not_available_panel)
      .field("respwan_price_text", &G::respwan_price_text);
  t.operation("game_is_ended", &G::game_is_ended)
      .operation("calculate_scores", &G::calculate_scores)
      .operation("make_game_end_mode", &G::make_game_end_mode)
      .operation("player_respwan", &G::player_respwan)
      .operation("respwan_button_pressed", &G::respwan_button_pressed)
      .operation("respwan_things", &G::respwan_things)
      .operation("revive_video_add_coins", &G::revive_video_add_coins)
      .operation("watch_an_ad", &G::watch_an_ad)
      .operation("ad_not_available", &G::ad_not_available)
      .operation("ok_pressed_ad_not_avalable", &G::ok_pressed_ad_not_avalable)
      .operation("open_fail_panel", &G::open_fail_panel);
}

}  // namespace game
