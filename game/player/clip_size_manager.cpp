#include "game/player/clip_size_manager.h"

#include <algorithm>

#include "engine/core/world.h"
#include "game/profile/game_data.h"

namespace game {

void clip_size_manager::start() {
  // A gun that started first has already shown its magazine.
  if (magazine > 0) return;
  const int size = game_data::get_Instance(world())->ist_clip_size;
  last_time_bullets = size;
  set_bullet_active(size);
}

void clip_size_manager::set_bullet_active(int numbers) {
  if (numbers < last_time_bullets)
    if (engine::GameObject* a = fired_bullet_anim.get()) a->set_active(true);
  last_time_bullets = numbers;
  const int icons = int(bullets.size());
  const int rounds = std::max(numbers, 0);
  // A round left always shows an icon, so an empty indicator means an empty magazine.
  const int lit = magazine <= icons ? rounds : (rounds * icons + magazine - 1) / magazine;
  for (int i = 0; i < icons; ++i)
    if (engine::GameObject* icon = bullets[size_t(i)].get()) icon->set_active(i < lit);
}

void clip_size_manager::describe(engine::TypeInfo<clip_size_manager>& t) {
  using C = clip_size_manager;
  t.field("bullets", &C::bullets)
      .field("fired_bullet_anim", &C::fired_bullet_anim)
      .field("last_time_bullets", &C::last_time_bullets)
      .field("magazine", &C::magazine)
      .operation("set_bullet_active", &C::set_bullet_active);
}

}  // namespace game
