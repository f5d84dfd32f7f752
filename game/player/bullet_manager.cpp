/*
 * Answers whether one last tagged enemy is left by counting the world's tagged objects anew on
 * each call.
 */
#include "game/player/bullet_manager.h"

namespace game {

bool bullet_manager::should_golden_bullet() const {
  // A count of zero gives false too, just as two or more do.
  return world().count_with_tag(enemy_tag) == 1;
}

void bullet_manager::set_enemy_tag(const std::string& tag) {
  // An empty tag is ignored and the former one stays in force.
  if (!tag.empty()) enemy_tag = tag;
}

void bullet_manager::describe(engine::TypeInfo<bullet_manager>& t) {
  using B = bullet_manager;
  t.field("bullet_damage_capacity", &B::bullet_damage_capacity)
      .field("is_sound_on", &B::is_sound_on)
      .field("enemy_tag", &B::enemy_tag)
      .operation("set_enemy_tag", &B::set_enemy_tag)
      .operation("set_bullet_damage_capacity", &B::set_bullet_damage_capacity);
}

}  // namespace game
