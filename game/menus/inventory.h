#pragma once
// One row of the weapon upgrade panel: a statistic of a weapon with its bar, price and upgrade button.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class inventory : public engine::Component {
 public:
  int weapon_number = 1;
  std::string inventory_name;  // the statistic part of the profile key: "clipsize", "damage"...
  int initial_value = 1;
  int final_value = 3;
  std::vector<int> upgrade_prices;  // index = step
  engine::ObjectRef bar_image;
  engine::ObjectRef upgrade_price_text;
  engine::ObjectRef upgrade_btn;
  engine::ObjectRef not_enough_coinobj;
  std::string weapon_name;
  int next_invent_no = 0;

  void awake();
  void on_enable() { show_step(); }
  void upgrade_pressed();
  void show_step();

  static void describe(engine::TypeInfo<inventory>& t);
};

}  // namespace game
