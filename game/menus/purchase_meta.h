#pragma once
// On each pack button of the item store: its price in coins and what it holds (the item count of a
// single-item pack, or the offer number 1-3 of a mixed offer); shows the price on its label.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class purchase_meta : public engine::Component {
 public:
  int price = 0;
  int number_of_items = 0;
  engine::ObjectRef text_label;

  void start();

  static void describe(engine::TypeInfo<purchase_meta>& t);
};

}  // namespace game
