/*
 * Counts an object's hit points down and, once they are used up, swaps the object for its remains.
 * A negative HP marks it as spent.
 */
#include "game/enemies/damage_manager.h"

#include <algorithm>

#include "engine/audio/audio_components.h"
#include "engine/core/world.h"

namespace game {

void DamageManager::start() {
  // Replaces any `parent` set from data, even when the look-up finds nothing.
  parent = engine::ObjectRef(world().find("parent"));
}

void DamageManager::take_damage(int amount) {
  if (HP < 0) return;
  if (!HitSound.empty())
    if (auto* sound = game_object().get_component<engine::AudioSource>())
      sound->play_one_shot(HitSound[size_t(world().random().range(0, int(HitSound.size())))]);
  HP -= amount;
  if (HP >= 1) return;
  if (engine::GameObject* remains = Effect.get()) {
    engine::GameObject& copy = world().instantiate(*remains, transform().position(), transform().rotation());
    if (engine::GameObject* p = parent.get()) world().set_parent(copy, p, true);
  }
  // An exact kill needs this: 20 HP less 20 gives 0, which the guard at the top would let through,
  // so it becomes -1.
  HP = std::min(HP, -1);  // spent: a second blast in the same frame leaves no second remains
  world().destroy(game_object());
}

void DamageManager::describe(engine::TypeInfo<DamageManager>& t) {
  t.field("HP", &DamageManager::HP)
      .field("HitSound", &DamageManager::HitSound)
      .field("Effect", &DamageManager::Effect)
      .field("parent", &DamageManager::parent);
}

}  // namespace game
