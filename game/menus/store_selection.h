#pragma once
// The item store panel, in the main menu and in a mission: packs bought with coins go straight into
// the profile, too few coins hand over to the not-enough-coins panel, and closing returns to the panel
// that opened it. In a mission it stops time while it is open.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/value.h"
#include "engine/data/type_registry.h"

namespace game {

class purchase_meta;

class store_selection : public engine::Component {
 public:
  engine::ObjectRef nec_panel;
  std::vector<engine::ObjectRef> store_item_panel, store_item_button;
  int panel_to_activate = 0;
  engine::ObjectRef prev_panel, prev_panel_1;
  bool is_game_play = false;
  int total_coins = 0, total_medi_pack = 0, total_air_strike_pack = 0, total_grenade_pack = 0,
      total_rocket_pack = 0;

  void start();
  void on_enable();

  // The pressed pack button: an object, or the name of a pack button inside the store (button data
  // passes no objects).
  void buy_medic_pack(engine::Value button);
  void buy_air_strike_pack(engine::Value button);
  void buy_grenade_pack(engine::Value button);
  void buy_offer_pack(engine::Value button);
  void back_pressed();
  void set_prev_panel(engine::ObjectRef panel) { prev_panel = panel; }
  void set_prev_1_panel(engine::ObjectRef panel) { prev_panel_1 = panel; }
  void prev_panel_store(engine::ObjectRef panel);
  void prev_panel_1_store(engine::ObjectRef panel);
  void button_item_clicked(int no);
  void open_nec_panel();
  void show_values_function();
  void back_simple() { hide(); }
  void header_off() { hide(); }
  void close_panels() {}
  void open_store_panel_no(int) {}
  void get_count_of_items();

  static void describe(engine::TypeInfo<store_selection>& t);

 private:
  purchase_meta* pack_of(const engine::Value& button);
  // Takes the price when the coins cover it, else hands over to the not-enough-coins panel.
  bool pay(const purchase_meta& pack);
  void add_items(int medic, int air_strike, int grenade);
  void hide();
  bool started_ = false;
};

}  // namespace game
