#pragma once
// The mission's control panel on the HUD object (tagged "ingamegui"): the interaction mode the aim input
// and enemies consult, health/armour/kills/item counters, pause/resume/restart/home/next, the item
// buttons, the rocket display and the ad requests.
#include <string>
#include <vector>

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"
#include "game/common/shared_statics.h"

namespace game {

class GameManager;

class InGameGUI : public engine::Component, public InGameGUI_statics {
 public:
  // Mode (in InGameGUI_statics): -1 built but not started, 0 playing, 1 paused, 2 result shown.
  static inline int ads_counter = 0;

  int player_health = 100;
  int shield_value = 0;
  int level_no = 0;
  int total_air_strikes = 0;
  int total_shields = 0;
  int total_medic_packs = 0;
  int total_rocket_pack = 0;
  int total_grenade_packs = 0;
  int total_level_rockets = 0;
  int last_saved_missile_count = 0;
  int rocket_remaining = 0;
  bool is_custom_purchase_is_happening = false;
  engine::ObjectRef store_controller;
  engine::ComponentRef<GameManager> manager_script;
  engine::ObjectRef ads_obj;
  engine::ObjectRef player;

  // Scene widgets.
  engine::ObjectRef hud_canvas, ingame_penel, pause_panel, more_game_panal, store_panel, not_enough_panel,
      adv_obj, loading_obj, fps_text;
  std::vector<engine::ObjectRef> enable_para_obj;
  engine::ObjectRef air_strike_count, medi_kit_count, grenade_count, health_value_count, enemies_killed_count,
      armour_value_count, rocket_count, current_coins_are;
  engine::ObjectRef armour_label, rocket_count_left, out_of_rockets;
  engine::ObjectRef health_img;
  engine::ObjectRef game_starter;

  // Mission result and the respawn offer (in_game_gui_results.cpp).
  bool is_game_ended = false;
  bool game_status = false;
  int soldier_killed = 0;
  int infantry_units_killed = 0;
  int heli_destroyed = 0;
  int total_coins = 0;
  engine::ObjectRef respwan_image_fill;  // the countdown ring
  float speed_of_image_filling = 0.5f;
  float respwan_image_fill_time = 0;
  float respwan_image_total_fill_time = 10;
  bool can_fill_respwan_image = false;
  engine::ObjectRef level_success_panel, level_fail_panel, level_respwan_panel, scrath_panel,
      ad_not_available_panel, respwan_price_text;
  bool rate_once = false;
  bool should_show_rate_us = false;
  engine::ObjectRef rate_us_panel, rate_us_check, share_us_panel, share_added_coins, doubled_panel;
  engine::ObjectRef double_coins_text, game_end_total_coins, game_end_enimies_killed_count,
      game_end_headshot_count;
  std::string rate_link = "market://details?id=com.skymarksman.game";
  engine::ObjectRef share_obj;     // carries the share sheet's component; none where sharing is absent
  engine::ObjectRef share_us_btn;  // opens the share offer; shown only where sharing exists
  // Coins this run has paid into the profile, over every mission of the run (the run summary's).
  static inline int run_coins_earned = 0;

  void awake();
  void start();
  void update();
  // Losing the window's focus or being minimised pauses a mission in play, as the pause button does.
  void on_application_focus(bool focused);
  void on_application_pause(bool paused);

  void update_soldier_killed();
  void health_changes(int overall_damage);
  void set_items_gui_values(int air_strike, int medic, int shield, int rocket, int grenade);
  // The player's own rockets `n` (kept in "rocket_count"); the HUD shows them with the allowance's.
  void update_rocket_value(int n);
  // What is left of the level's rocket allowance, reported by the launcher after each change.
  void set_rocket_remaining(int n);
  void rocket_finished();
  void enbale_out_of_rocket() { rocket_finished(); }
  void disbale_out_of_rocket();
  void rocket_used();
  void switch_gun();
  void deactive_ingame_panel();
  void activeate_ingame_panel();
  void disable_para_objs() { show_para_objs(false); }
  void enable_para_objs() { show_para_objs(true); }
  void disbale_ad_panel();
  void Show_Banner();
  void Hide_Banner();
  void show_ads();

  void paused_btn_pressed();
  void resume_pressed();
  void restart_btn_pressed();
  void home_btn_pressed();
  void next_button_pressed();
  void air_strike_pressed();
  void medi_kit_pressed();
  void grenade_pressed();
  void rocket_kit_pressed();
  void Duck_Pressed();
  void coins_add_pressed();
  void nec_open();
  void more_game_pressed();
  void open_more_games();

  void game_is_ended(bool status);
  void calculate_scores();
  // Shows or hides what the player plays with: the weapon controls, and when hiding also the start card.
  void show_play_controls(bool on);
  void make_game_end_mode();
  void player_respwan();
  // The price is the text of a widget: the one passed, else `respwan_price_text` (a button's data
  // cannot pass an object).
  void respwan_button_pressed(engine::Value price_text);
  void respwan_things();
  void revive_video_add_coins();
  void watch_an_ad();
  void ad_not_available();
  void ok_pressed_ad_not_avalable();
  void open_fail_panel();
  void reward_video_add_coins();
  void ok_pressed_doubled();
  void success_effect_completed();
  void check_is_heyzap_avail();
  void rate_us_pressed();
  void oprn_rate_check();
  void share_game();
  void simple_share();
  void share_close_btn();
  void ok_pressed_share_added_coins();
  void buy_button_pressed();
  void check_for_rockets();
  void start_play();

  static void describe(engine::TypeInfo<InGameGUI>& t);
  static void reset_statics();

 private:
  void show_para_objs(bool on);
  void open_store(int tab);
  void leave_scene();
  void ask_store(std::string_view operation);
  void to_main_camera(std::string_view message);
  void refresh_fps_text();
  // The rockets still to fire: the allowance's left and the player's own.
  void show_rocket_count();
  double fps_shown_at_ = -1;
  void stop_respawn_countdown();
  void pay_win(int head_shots);
  void add_coins(int coins);
  bool open_share_sheet();
  static void describe_results(engine::TypeInfo<InGameGUI>& t);
};

}  // namespace game
