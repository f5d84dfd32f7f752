#pragma once
// The golden-shot bullet's controller. Its run-wide flag says a golden shot is in flight: soldiers then
// neither move nor fire and the gunship holds still.
#include "engine/core/component.h"

namespace game {

class golden_effect_controller : public engine::Component {
 public:
  static inline bool is_golden_bullet = false;
  static void reset_statics() { is_golden_bullet = false; }
};

}  // namespace game
