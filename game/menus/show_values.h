#pragma once
// A number display bound to one counter of the profile: coins, stars or an item count.
#include <string_view>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class show_values : public engine::Component {
 public:
  enum Type { coins = 0, stars = 1, medic = 2, airstrike = 3, grenade = 4 };

  int type = coins;
  engine::ObjectRef text;
  int coins_count = 0, medic_count = 0, airstrike_count = 0, grenade_count = 0, total_str = 0;

  void awake() { show(); }
  void on_enable() { show(); }
  void start() { show(); }
  void show();

  // The stars of one "stars_valueN" string: the digit values of its characters 1 to 30.
  static int stars_in(std::string_view s);
  // Refreshes every display of the scene.
  static void refresh_all(engine::World& world);

  static void describe(engine::TypeInfo<show_values>& t);
};

}  // namespace game
