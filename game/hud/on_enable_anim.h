#pragma once
// A one-shot clip: each time its object is shown it plays `anim_name`, then switches the object off
// once the clip's length has passed.
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class on_enable_anim : public engine::Component {
 public:
  std::string anim_name = "fired_anim_1";

  void on_enable();

  static void describe(engine::TypeInfo<on_enable_anim>& t);

 private:
  engine::Routine switch_off_after(float seconds);
};

}  // namespace game
