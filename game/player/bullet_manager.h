#pragma once
// The golden-shot store: decides when a hit becomes a golden shot and holds the plain targeted bullet's
// damage. One instance, through Singleton.
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"
#include "game/common/singleton.h"

namespace game {

class bullet_manager : public engine::Component, public Singleton<bullet_manager> {
 public:
  float bullet_damage_capacity = 100;
  bool is_sound_on = true;
  std::string enemy_tag = "enemy_soldier";

  // Exactly one object bears the enemy tag.
  bool should_golden_bullet() const;
  void set_enemy_tag(const std::string& tag);
  void set_bullet_damage_capacity(float capacity) { bullet_damage_capacity = capacity; }

  static void describe(engine::TypeInfo<bullet_manager>& t);
  static void reset_statics() { Singleton<bullet_manager>::reset_statics(); }
};

}  // namespace game
