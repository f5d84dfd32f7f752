#include "game/player/clip_size_manager.h"

#include "engine/core/world.h"
#include "game/profile/game_data.h"

namespace game {

void clip_size_manager::start() {
  const int size = game_data::get_Instance(world())->ist_clip_size;
  last_time_bullets = size;
  set_bullet_active(size);
}

void clip_size_manager::set_bullet_active(int numbers) {
  if (numbers < last_time_bullets)
    if (engine::GameObject* a = fired_bullet_anim.get()) a->set_active(true);
  for (size_t i = 1; i < bullets.size(); ++i)
    if (engine::GameObject* icon = bullets[i].get()) icon->set_active(numbers >= int(i));
}

void clip_size_manager::describe(engine::TypeInfo<clip_size_manager>& t) {
  using C = clip_size_manager;
  t.field("bullets", &C::bullets)
      .field("fired_bullet_anim", &C::fired_bullet_anim)
      .field("last_time_bullets", &C::last_time_bullets)
      .operation("set_bullet_active", &C::set_bullet_active);
}

}  // namespace game
