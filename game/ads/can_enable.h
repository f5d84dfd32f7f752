#pragma once
// Hides an ad-related button or panel until ads are released (on Android) and while the stored country
// keeps ads off.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class can_enable : public engine::Component {
 public:
  bool can_show_without_date = false;  // exempt from the release date
  bool can_show = false;               // not read

  void start();
  void on_enable();
  static void describe(engine::TypeInfo<can_enable>& t);

 private:
  void apply(bool first);
  bool started_ = false;
};

}  // namespace game
