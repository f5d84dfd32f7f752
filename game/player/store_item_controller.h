#pragma once
// The mission's keeper of the player's consumable items (object tagged "store_item_controller"): it
// mirrors the five counts from the profile, spends one when the HUD asks, sets off the item's effect,
// writes the new count back at once (a crash right after keeps the spend) and refreshes the HUD.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace game {

class InGameGUI;

class store_item_controller : public engine::Component {
 public:
  // Where a new jet appears relative to the aim; it then turns to face it.
  static constexpr engine::vec3 kJetOffset{-10, -2, 0};

  int air_strike_count = 0;
  int medic_pack_count = 0;
  int shield_count = 0;
  int rocket_count = 0;
  int grenade_count = 0;
  engine::ObjectRef player;
  engine::ObjectRef gui_script;  // the object carrying the HUD's InGameGUI
  engine::ObjectRef jet;         // template of the air strike jet
  bool can_bombar = false;

  void awake();
  void start();

  void bombard_enemies();
  void consume_air_strike();
  void consume_grenade();
  void consume_rocket();
  void use_medic_kit();
  void respwan_player();
  void calculate_variable_values();
  void set_gui_values();

  static void describe(engine::TypeInfo<store_item_controller>& t);

 private:
  void read_counts();
};

}  // namespace game
