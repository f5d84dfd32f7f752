/*
 * Ties the object's active time to one clip: on_enable starts the fade and hands the clip's length
 * to a routine that deactivates the object after that wait.
 */
#include "game/hud/on_enable_anim.h"

#include "engine/anim/animation_components.h"
#include "engine/core/game_object.h"

namespace game {

void on_enable_anim::on_enable() {
  auto* anim = game_object().get_component<engine::Animation>();
  if (!anim) {
    log("on_enable_anim: no animation to play");
    return;
  }
  // Leaving here means the routine never starts, so the object stays active.
  if (!anim->cross_fade(anim_name)) return;  // the animation logs the missing clip
  start_routine(switch_off_after(anim->length(anim_name)), "switch_off_after");
}

engine::Routine on_enable_anim::switch_off_after(float seconds) {
  co_await engine::wait_seconds(seconds);
  game_object().set_active(false);
}

void on_enable_anim::describe(engine::TypeInfo<on_enable_anim>& t) {
  t.field("anim_name", &on_enable_anim::anim_name);
}

}  // namespace game
