#pragma once
// The profile key that records whether weapon `weapon` is unlocked.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/value.h"
#include "engine/data/type_registry.h"

namespace game {

class guns;

std::string unlocked_key(int weapon);

class weapon_selection : public engine::Component {
 public:
  std::vector<engine::ObjectRef> guns;          // index = weapon number
  std::vector<engine::ObjectRef> active_guns;   // the "selected" marker of each page
  std::vector<engine::ObjectRef> upgrade_guns;  // the upgrade page of each weapon
  int total_weapons = 3;
  int current_weapon = 0;
  engine::ObjectRef total_coins_text;
  engine::ObjectRef loading_panel;
  engine::ObjectRef not_enough_coinobj;
  engine::ObjectRef level_sel_panel, store_panel, upgrade_panel, weapon_button;
  engine::ObjectRef ads_obj;

  static inline bool is_weapon_selection = false;

  void on_enable();
  void start();

  void next_weapon_btn_click(int no);
  void prev_weapon_btn_click();
  // The price comes from the buy button's label (an object) or from the label's text itself.
  void buy_weapon(engine::Value price_text);
  void set_game_data_values();
  void next_pressed();
  void back_pressed();
  void upgrade_weapon(int no);
  void back_of_upgrade();
  void open_store();
  void show_total_coins();
  void Show_Banner();
  void Hide_Banner();
  void rate_us_pressed();
  void activate_weapon();

  static void describe(engine::TypeInfo<weapon_selection>& t);
  static void reset_statics() { is_weapon_selection = false; }

 private:
  void show_page(int weapon, bool on);
};

}  // namespace game
