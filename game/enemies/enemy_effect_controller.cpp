/*
 * Stages a slow-motion moment around one enemy. start caches the player, the object in the
 * player's tree that carries the look component, and the fade object, and start_the_effect relies
 * on those references. That call sets the scene and starts a routine which polls the fade every
 * frame, then messages the enemy's root and finally the player.
 */
#include "game/enemies/enemy_effect_controller.h"

#include "engine/core/world.h"
#include "game/common/names.h"
#include "game/common/ui_access.h"

namespace game {

namespace {
// Depth-first search that tests the root before its children and returns the first carrier. A null
// root gives null, so start can pass on a player that was not found.
engine::GameObject* carrier_in_tree(engine::GameObject* root, std::string_view type) {
  if (!root) return nullptr;
  if (root->get_component(type)) return root;
  for (engine::GameObject* child : root->transform().children())
    if (engine::GameObject* found = carrier_in_tree(child, type)) return found;
  return nullptr;
}
}  // namespace

void enemy_effect_controller::start() {
  engine::GameObject* p = world().find_with_tag(names::tag::Player);
  player_obj = engine::ObjectRef(p);
  touch_script = engine::ObjectRef(carrier_in_tree(p, names::type::MouseLook));
  // The reference stays empty when the object lacks the fade component, and fade_complete then
  // reports true at once.
  if (engine::GameObject* fade = fade_in_object.get())
    if (fade->get_component(names::type::curve_fadeout_image)) fade_inout_script = fade->ref();
}

void enemy_effect_controller::start_the_effect(engine::ObjectRef enemy) {
  engine::GameObject* e = enemy.get();
  if (!e) return;
  enemy_anim = engine::ComponentRef<engine::Animation>(enemy);
  shown_enemy_ = enemy;
  if (engine::GameObject* fade = fade_in_object.get()) fade->set_active(true);
  if (engine::GameObject* p = player_obj.get()) p->transform().look_at(e->transform().position());
  if (engine::GameObject* t = touch_script.get())
    if (engine::Component* look = t->get_component(names::type::MouseLook)) look->set_enabled(false);
  world().set_time_scale(kSlowMotion);
  start_routine(watch_fade(), "watch_fade");
}

bool enemy_effect_controller::fade_complete() const {
  // The step is read by component and field name, so a missing number counts as complete: 0.9
  // keeps the routine waiting, 1 ends it.
  const nlohmann::json step =
      get_field(fade_inout_script.get(), names::type::curve_fadeout_image, "incrementStep");
  // Without a fade component there is nothing to wait for.
  return !step.is_number() || step.get<double>() >= 1;
}

engine::Routine enemy_effect_controller::watch_fade() {
  while (!fade_complete()) co_await engine::next_frame();
  // Both references are resolved again here because the objects may have gone during the wait.
  if (engine::GameObject* e = shown_enemy_.get())
    world().send_message(e->transform().root().game_object(), names::msg::start_killing_player);
  if (engine::GameObject* p = player_obj.get()) world().send_message(*p, names::msg::hide_gun);
}

void enemy_effect_controller::describe(engine::TypeInfo<enemy_effect_controller>& t) {
  using E = enemy_effect_controller;
  t.field("fade_in_object", &E::fade_in_object).operation("start_the_effect", &E::start_the_effect);
}

}  // namespace game
