#pragma once
// The weapon upgrade panel's tabs: shows one statistic's rows, upgrade bars and buttons at a time.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class store_item_open : public engine::Component {
 public:
  std::vector<engine::ObjectRef> items, items_upgrade, items_button;

  void start() { open(1); }
  void item_clicked(int no) { open(no); }

  static void describe(engine::TypeInfo<store_item_open>& t);

 private:
  void open(int k);
};

}  // namespace game
