#pragma once
// The main menu: one canvas of panels switched by button handlers, the menu's first-run profile values,
// the three three-step settings rows, banner requests, rating and leaving the game.
#include <array>
#include <string>
#include <vector>

#include <string_view>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"
#include "game/common/shared_statics.h"

namespace game {

class rate_us_panel;

class main_menu_1 : public engine::Component, public main_menu_1_statics {
 public:
  engine::ObjectRef languages_panel, main_menu_panel, setting_menu_panel, mission_selection_panel,
      level_selection_panel, Weapon_Selection, weapon_upgrade_panel, store_penel_play, nec_panel,
      rate_us_panel, want_to_rate, adv_panel, header_panel;
  std::vector<engine::ObjectRef> anim;
  std::vector<engine::ObjectRef> sound_tick, music_tick, sensitivity_tick;
  // The level list of each mission inside the level panel, index = mission number; the one of the
  // current mission is shown when the menu opens straight on the level list.
  std::vector<engine::ObjectRef> mission_level_lists;
  std::string rate_link = "market://details?id=com.skymarksman.game";
  std::string more_games_link = "market://search?q=pub:Sky%20Marksman%20Studio";
  std::string more_games_link1 = "https://play.google.com/store/apps/developer?id=Sky+Marksman+Studio";
  std::string privacy_link = "https://skymarksman.example.com/privacy";

  int level_no = 0;
  int levels_unlocked = 1;
  engine::ObjectRef ads_obj;

  static inline int mission_no = 0;

  void awake();
  void start();

  void play_btn_presssed();
  void setting_btn_pressed();
  void back_of_setting_pressed();
  void mission_btn_pressed(int n);
  void back_of_mission_pressed();
  void level_btn_pressed(int n);
  void play_level_pressed();
  void back_of_level_selection_pressed();
  void sensitivity_btn_click(int n);
  void sound_btn_click(int n);
  void music_btn_click(int n);
  void store_open();
  void nec_open();
  void exit();
  void exit_rate();
  void show_pop_up();
  void yes_or_no(int t);
  void rate_us_btn_pressed();
  void more_game_pressed();
  void open_more_games1();
  void privacy();
  void share_game();
  void language_change();
  void language_selection_panel(int id);
  void Show_Banner();
  void Hide_Banner();
  void set_player_prefs();
  void quit();
  void show_ads() {}
  void Fb_open() {}

  static void describe(engine::TypeInfo<main_menu_1>& t);
  static void reset_statics();

 private:
  void write_first_run_values();
  void show_setting_ticks();
  void choose_first_panel();
  void show_main_panel();
  // A settings button: button n (0, 1, any other = top) stores its step value and moves the tick.
  void pick_setting(std::string_view key, const std::array<float, 3>& steps, float& mirror,
                    const std::vector<engine::ObjectRef>& ticks, int n);
  void click();
};

}  // namespace game
