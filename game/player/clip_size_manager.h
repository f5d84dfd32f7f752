#pragma once
// The clip indicator: its icons show the rounds left in the magazine, one icon a round, or in proportion
// when the magazine holds more rounds than there are icons.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class clip_size_manager : public engine::Component {
 public:
  std::vector<engine::ObjectRef> bullets;
  engine::ObjectRef fired_bullet_anim;
  int last_time_bullets = 0;
  // Rounds of a full magazine, set by the gun; 0 until a gun has reported.
  int magazine = 0;

  void start();
  // `numbers`: rounds left in the magazine.
  void set_bullet_active(int numbers);
  static void describe(engine::TypeInfo<clip_size_manager>& t);
};

}  // namespace game
