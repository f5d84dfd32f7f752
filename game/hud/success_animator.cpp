/*
 * Does all its work in on_enable, going through references filled in as data; an empty reference,
 * or an object lacking the wanted component, is skipped without a log line.
 */
#include "game/hud/success_animator.h"

#include "engine/anim/animation_components.h"
#include "engine/audio/audio_components.h"
#include "engine/core/game_object.h"

namespace game {

void Success_animator::on_enable() {
  for (const engine::ObjectRef& o : anim)
    if (engine::GameObject* g = o.get())
      if (auto* animator = g->get_component<engine::Animator>()) animator->set_bool("Parent_active", true);
  for (const engine::ObjectRef& o : disable)
    if (engine::GameObject* g = o.get()) g->set_active(false);
  // Comes after the disable loop, so a level object that is also in that list ends up active.
  if (engine::GameObject* level = level_obj.get()) level->set_active(true);
  if (auto* source = game_object().get_component<engine::AudioSource>()) source->play();
}

void Success_animator::describe(engine::TypeInfo<Success_animator>& t) {
  t.field("anim", &Success_animator::anim)
      .field("disable", &Success_animator::disable)
      .field("level_obj", &Success_animator::level_obj);
}

}  // namespace game
