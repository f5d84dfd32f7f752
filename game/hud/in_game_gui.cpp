/*
 * Turns button presses and mission reports into panel switches, counter texts and messages to the
 * store, camera, player and gun. `Mode` is the shared gate: pausing needs 0 and sets 1, resuming
 * needs 1 and returns to 0, and a result sets 2, so neither button acts over a result. `awake`
 * sets the starting values and `start` looks up the tagged objects that later calls message. Item
 * totals are copies handed in by `set_items_gui_values`, while the player's own rockets and the
 * coin balance live in the preferences.
 */
#include "game/hud/in_game_gui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/component_calls.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/common/pref_defaults.h"
#include "game/common/ui_access.h"
#include "game/menus/game_manager1.h"
#include "game/mission/enemy_spawner.h"
#include "game/mission/game_manager.h"
#include "game/mission/game_starter.h"
#include "game/profile/game_data.h"

namespace game {

void InGameGUI::awake() {
  // `Mode` is static and outlives the scene, so a pause or result left from the previous mission
  // has to be cleared here.
  Mode = 0;
  player_health = 100;
  set_fill(health_img, 1.f);
  player = world().find_with_tag(names::tag::Player);
  set_shown(more_game_panal, false);
}

void InGameGUI::start() {
  engine::World& w = world();
  engine::PrefStore& prefs = w.prefs();
  level_no = GameManager::level_no;
  prefs.set_string(names::key::like_game, "yes");
  set_shown(fps_text, prefs.get_int(names::key::fps_text) != 0);
  total_level_rockets = enemy_spawner::max_rockets;
  store_controller = w.find_with_tag(names::tag::store_item_controller);
  last_saved_missile_count = prefs.get_int(names::key::saved_missiles, 0);
  manager_script = game_object().get_component<GameManager>();
  ads_obj = w.find_with_tag(names::tag::ads_obj);
  set_int_if_missing(prefs, names::key::video_watched, 0);
  // These calls bring the widgets in line with the mission's start: the current kill count, and
  // zero damage, which gives 100 health and no armour label.
  update_soldier_killed();
  health_changes(0);
  Hide_Banner();
}

void InGameGUI::refresh_fps_text() {
  // The rate is already smoothed; four refreshes a second keep the text readable, also while paused.
  constexpr double kFpsRefreshSeconds = 0.25;
  engine::GameObject* text = fps_text.get();
  if (!text || !text->active_self()) return;
  const double now = world().time().unscaled_time;
  // The stamp starts at -1, so the first refresh writes at once; later ones wait until 0.25
  // seconds of unscaled time have gone by.
  if (fps_shown_at_ >= 0 && now - fps_shown_at_ < kFpsRefreshSeconds) return;
  fps_shown_at_ = now;
  set_text(fps_text, std::to_string(std::lround(world().time().frames_per_second)) + " FPS");
}

// Losing focus and being minimised can both be reported for one event; the second call finds
// `Mode` at 1 and does nothing.
void InGameGUI::on_application_focus(bool focused) {
  if (!focused) paused_btn_pressed();
}

void InGameGUI::on_application_pause(bool paused) {
  if (paused) paused_btn_pressed();
}

void InGameGUI::update_soldier_killed() {
  set_text(enemies_killed_count, std::to_string(GameManager::soldier_killed));
  set_text(game_end_enimies_killed_count, std::to_string(GameManager::soldier_killed));
}

// Takes the total damage so far, not the latest hit, and a negative total stands for armour.
// Damage 30 gives health 70 and a bar at 0.7; damage -50 gives health 100 with a shield of 50;
// damage 130 would give -30, so health stops at 0 and the bar at empty.
void InGameGUI::health_changes(int overall_damage) {
  const int h = 100 - overall_damage;
  set_fill(health_img, std::clamp(float(h) / 100.f, 0.f, 1.f));
  shield_value = 0;
  if (h > 100) {
    shield_value = h - 100;
    player_health = 100;
    set_shown(armour_label, true);
    set_text(armour_value_count, std::to_string(shield_value));
  } else {
    set_shown(armour_label, false);
    player_health = std::max(h, 0);
  }
  set_text(health_value_count, std::to_string(player_health));
}

// Refreshes the copies the item buttons test. Only three of the five get their text here; the
// rocket text is written by `show_rocket_count`, which also adds the level's allowance.
void InGameGUI::set_items_gui_values(int air_strike, int medic, int shield, int rocket, int grenade) {
  total_air_strikes = air_strike;
  total_medic_packs = medic;
  total_shields = shield;
  total_rocket_pack = rocket;
  total_grenade_packs = grenade;
  set_text(air_strike_count, std::to_string(air_strike));
  set_text(medi_kit_count, std::to_string(medic));
  set_text(grenade_count, std::to_string(grenade));
}

void InGameGUI::update_rocket_value(int n) {
  world().prefs().set_int(names::key::rocket_count, n);
  show_rocket_count();
}

void InGameGUI::set_rocket_remaining(int n) {
  rocket_remaining = n;
  show_rocket_count();
}

// The launcher fires the level's allowance before the player's own rockets; both are the player's to
// fire.
void InGameGUI::show_rocket_count() {
  // Each part is floored at zero before adding, so a negative allowance cannot eat into the
  // player's own rockets: -1 and 3 show as 3. A positive total also takes down the out-of-rockets
  // card, but a zero total does not raise it; that is left to `rocket_finished`.
  const int total =
      std::max(rocket_remaining, 0) + std::max(world().prefs().get_int(names::key::rocket_count), 0);
  if (total > 0) set_shown(out_of_rockets, false);
  set_text(rocket_count, std::to_string(total));
}

void InGameGUI::rocket_finished() {
  // The coin balance is read afresh each time the card opens, since purchases and rewards change
  // it during play.
  set_text(current_coins_are, std::to_string(world().prefs().get_int(names::key::total_coins)));
  set_shown(out_of_rockets, true);
}

void InGameGUI::disbale_out_of_rocket() {
  set_shown(out_of_rockets, false);
}

void InGameGUI::rocket_used() {
  if (total_rocket_pack > 0) ask_store(names::msg::consume_rocket);
}

void InGameGUI::switch_gun() {
  engine::GameObject* gun = world().find_with_tag(names::tag::gun);
  // The flag is read by type and field name. Any answer that is not a boolean counts as "not a
  // launcher" and hides the rocket counter.
  const nlohmann::json rocket = get_field(gun, names::type::Gun, "is_rocket_launcher");
  set_shown(rocket_count_left, rocket.is_boolean() && rocket.get<bool>());
}

void InGameGUI::deactive_ingame_panel() {
  set_shown(ingame_penel, false);
}

void InGameGUI::activeate_ingame_panel() {
  engine::GameObject* starter_obj = game_starter.get();
  auto* starter = starter_obj ? starter_obj->get_component<game::game_starter>() : nullptr;
  // While a starter exists and its `once_called` is still false, the panel stays hidden. A scene
  // without a starter shows it straight away.
  if (starter && !starter->once_called) return;
  set_shown(ingame_penel, true);
}

void InGameGUI::show_para_objs(bool on) {
  for (const engine::ObjectRef& o : enable_para_obj) set_shown(o, on);
}

void InGameGUI::disbale_ad_panel() {
  set_shown(adv_obj, false);
}

void InGameGUI::Show_Banner() {
  menu_ui::show_banner(ads_obj, "fb");
}

void InGameGUI::Hide_Banner() {
  menu_ui::hide_banner(ads_obj);
}

void InGameGUI::show_ads() {
  // The counter goes up only when there is an ads object to ask.
  if (!ads_obj) return;
  ++ads_counter;
  ads_obj->send_message(names::msg::start_ad);
}

void InGameGUI::to_main_camera(std::string_view message) {
  send_to_tag(world(), names::tag::MainCamera, message);
}

void InGameGUI::ask_store(std::string_view operation) {
  if (engine::GameObject* store = store_controller.get()) store->send_message(operation);
}

// The `Mode` test also makes repeated calls harmless, which matters because the button, focus loss
// and minimising all end up here.
void InGameGUI::paused_btn_pressed() {
  // Only a mission in play pauses: at the start panel, resuming would start play without the start.
  if (Mode != 0) return;
  Show_Banner();
  set_shown(hud_canvas, false);
  if (menu_ui::country_allows_ads(world())) show_ads();
  world().set_time_scale(0);
  Mode = 1;
  set_shown(adv_obj, true);
  set_shown(ingame_penel, false);
  set_shown(pause_panel, true);
  set_shown(more_game_panal, true);
  to_main_camera(names::msg::play_click_sound);
}

void InGameGUI::resume_pressed() {
  // Only a real pause is undone. Without this test, a resume during a result would set `Mode` to 0
  // and bring the play panel back.
  if (Mode != 1) return;
  Hide_Banner();
  set_shown(hud_canvas, true);
  world().set_time_scale(1);
  Mode = 0;
  set_shown(adv_obj, false);
  set_shown(ingame_penel, true);
  set_shown(more_game_panal, false);
  set_shown(pause_panel, false);
  to_main_camera(names::msg::play_click_sound);
}

// Shared by restart and home. Time must run again because both can be pressed from the pause
// panel, where the scale is 0, and the loading object is switched on before the callers send it
// their message.
void InGameGUI::leave_scene() {
  set_shown(hud_canvas, false);
  world().set_time_scale(1);
  set_shown(loading_obj, true);
  game_data::is_game_end = false;
}

void InGameGUI::restart_btn_pressed() {
  leave_scene();
  if (loading_obj) loading_obj->send_message(names::msg::start_loading_loaded);
  to_main_camera(names::msg::play_click_sound);
}

// Differs from restart only in the message: this one names the scene to load, while restart sends
// `start_loading_loaded` with no scene name.
void InGameGUI::home_btn_pressed() {
  leave_scene();
  if (loading_obj) loading_obj->send_message(names::msg::start_loading, "main_menu");
  to_main_camera(names::msg::play_click_sound);
}

void InGameGUI::next_button_pressed() {
  world().set_time_scale(1);
  ++level_no;
  // The member is a copy made in `start`; the static one survives the scene change, so the raised
  // number must be written back for the next mission to see it.
  GameManager::level_no = level_no;
  game_data::is_game_end = false;
  set_shown(loading_obj, true);
  if (loading_obj) loading_obj->send_message(names::msg::start_loading, "main_menu");
  GameManager1::make_weapon_selection = true;
}

// A negative `tab` sends no tab request, so the store opens as it stands. The store also receives
// the in-game panel through `set_prev_panel`, because that panel is hidden here.
void InGameGUI::open_store(int tab) {
  set_shown(store_panel, true);
  if (engine::GameObject* store = store_panel.get()) {
    if (tab >= 0) store->send_message(names::msg::open_store_panel_no, tab);
    store->send_message(names::msg::set_prev_panel, ingame_penel);
  }
  set_shown(ingame_penel, false);
  disable_para_objs();
  Show_Banner();
}

// The count is tested but not lowered here; spending is left to the store controller, and the copy
// changes when `set_items_gui_values` is next called.
void InGameGUI::air_strike_pressed() {
  if (total_air_strikes > 0) {
    ask_store(names::msg::bombard_enemies);
    to_main_camera(names::msg::play_request_air_strike);
  } else {
    open_store(3);
  }
}

void InGameGUI::medi_kit_pressed() {
  if (total_medic_packs > 0)
    ask_store(names::msg::use_medic_kit);
  else
    open_store(-1);
}

void InGameGUI::grenade_pressed() {
  // Unlike the air strike and medic buttons, this one reloads its count from the preferences
  // before deciding, so a change since the last `set_items_gui_values` is seen.
  total_grenade_packs = world().prefs().get_int(names::key::grenade_count);
  if (total_grenade_packs > 0)
    ask_store(names::msg::consume_grenade);
  else
    open_store(-1);
}

void InGameGUI::rocket_kit_pressed() {
  engine::PrefStore& prefs = world().prefs();
  if (prefs.get_int(names::key::total_coins) >= 750) {
    prefs.set_int(names::key::rocket_count, 3);
    total_rocket_pack = 3;
    show_rocket_count();
    send_to_tag(world(), names::tag::gun, names::msg::update_rocket);
  } else {
    is_custom_purchase_is_happening = true;
    world().set_time_scale(0);
    set_shown(not_enough_panel, true);
    disable_para_objs();
    Show_Banner();
  }
}

void InGameGUI::Duck_Pressed() {
  send_to_tag(world(), names::tag::Player, names::msg::DuckBehavior);
}

void InGameGUI::coins_add_pressed() {
  set_shown(not_enough_panel, true);
}

void InGameGUI::nec_open() {
  if (!is_shown(not_enough_panel)) set_shown(not_enough_panel, true);
}

void InGameGUI::more_game_pressed() {
  to_main_camera(names::msg::Click);
}

void InGameGUI::open_more_games() {}

// Statics outlive the component. `awake` clears `Mode` for each mission, but the ad counter and
// the run's coins carry over from mission to mission until this is called.
void InGameGUI::reset_statics() {
  Mode = 0;
  ads_counter = 0;
  run_coins_earned = 0;
}

// Members are reached from outside by these strings, so the unusual spellings are part of the
// interface: changing one here means changing each place that uses it. Methods without an entry,
// such as `set_rocket_remaining`, can only be called directly from C++.
void InGameGUI::describe(engine::TypeInfo<InGameGUI>& t) {
  using G = InGameGUI;
  t.field("player_health", &G::player_health)
      .field("shield_value", &G::shield_value)
      .field("level_no", &G::level_no)
      .field("total_air_strikes", &G::total_air_strikes)
      .field("total_shields", &G::total_shields)
      .field("total_medic_packs", &G::total_medic_packs)
      .field("total_rocket_pack", &G::total_rocket_pack)
      .field("total_grenade_packs", &G::total_grenade_packs)
      .field("total_level_rockets", &G::total_level_rockets)
      .field("last_saved_missile_count", &G::last_saved_missile_count)
      .field("rocket_remaining", &G::rocket_remaining)
      .field("is_custom_purchase_is_happening", &G::is_custom_purchase_is_happening)
      .field("store_controller", &G::store_controller)
      .field("manager_script", &G::manager_script)
      .field("ads_obj", &G::ads_obj)
      .field("player", &G::player)
      .field("hud_canvas", &G::hud_canvas)
      .field("ingame_penel", &G::ingame_penel)
      .field("pause_panel", &G::pause_panel)
      .field("more_game_panal", &G::more_game_panal)
      .field("store_panel", &G::store_panel)
      .field("not_enough_panel", &G::not_enough_panel)
      .field("adv_obj", &G::adv_obj)
      .field("loading_obj", &G::loading_obj)
      .field("fps_text", &G::fps_text)
      .field("enable_para_obj", &G::enable_para_obj)
      .field("air_strike_count", &G::air_strike_count)
      .field("medi_kit_count", &G::medi_kit_count)
      .field("grenade_count", &G::grenade_count)
      .field("health_value_count", &G::health_value_count)
      .field("enemies_killed_count", &G::enemies_killed_count)
      .field("armour_value_count", &G::armour_value_count)
      .field("rocket_count", &G::rocket_count)
      .field("current_coins_are", &G::current_coins_are)
      .field("armour_label", &G::armour_label)
      .field("rocket_count_left", &G::rocket_count_left)
      .field("out_of_rockets", &G::out_of_rockets)
      .field("health_img", &G::health_img)
      .field("game_starter", &G::game_starter);
  // Adds the members handled by the results half to the same type entry, so both halves appear as
  // one component.
  describe_results(t);
  t.operation("update_soldier_killed", &G::update_soldier_killed)
      .operation("health_changes", &G::health_changes)
      .operation("update_rocket_value", &G::update_rocket_value)
      .operation("rocket_finished", &G::rocket_finished)
      .operation("enbale_out_of_rocket", &G::enbale_out_of_rocket)
      .operation("disbale_out_of_rocket", &G::disbale_out_of_rocket)
      .operation("rocket_used", &G::rocket_used)
      .operation("switch_gun", &G::switch_gun)
      .operation("deactive_ingame_panel", &G::deactive_ingame_panel)
      .operation("activeate_ingame_panel", &G::activeate_ingame_panel)
      .operation("disable_para_objs", &G::disable_para_objs)
      .operation("enable_para_objs", &G::enable_para_objs)
      .operation("disbale_ad_panel", &G::disbale_ad_panel)
      .operation("Show_Banner", &G::Show_Banner)
      .operation("Hide_Banner", &G::Hide_Banner)
      .operation("show_ads", &G::show_ads)
      .operation("paused_btn_pressed", &G::paused_btn_pressed)
      .operation("resume_pressed", &G::resume_pressed)
      .operation("restart_btn_pressed", &G::restart_btn_pressed)
      .operation("home_btn_pressed", &G::home_btn_pressed)
      .operation("next_button_pressed", &G::next_button_pressed)
      .operation("air_strike_pressed", &G::air_strike_pressed)
      .operation("medi_kit_pressed", &G::medi_kit_pressed)
      .operation("grenade_pressed", &G::grenade_pressed)
      .operation("rocket_kit_pressed", &G::rocket_kit_pressed)
      .operation("Duck_Pressed", &G::Duck_Pressed)
      .operation("coins_add_pressed", &G::coins_add_pressed)
      .operation("nec_open", &G::nec_open)
      .operation("more_game_pressed", &G::more_game_pressed)
      .operation("open_more_games", &G::open_more_games);
}

}  // namespace game
