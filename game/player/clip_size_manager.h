#pragma once
// The clip indicator: one icon per cartridge ready.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class clip_size_manager : public engine::Component {
 public:
  std::vector<engine::ObjectRef> bullets;
  engine::ObjectRef fired_bullet_anim;
  int last_time_bullets = 0;

  void start();
  void set_bullet_active(int numbers);
  static void describe(engine::TypeInfo<clip_size_manager>& t);
};

}  // namespace game
