#pragma once
// A slow-motion close-up of the enemy about to finish the player: the screen fades in, the player turns
// to the enemy with touch aiming off, and when the fade is complete the enemy is told to kill and the
// player to put the gun away.
#include "engine/anim/animation_components.h"
#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/data/type_registry.h"

namespace game {

class enemy_effect_controller : public engine::Component {
 public:
  static constexpr float kSlowMotion = 0.2f;

  engine::ObjectRef fade_in_object;  // full-screen image carrying `curve_fadeout_image`
  engine::ObjectRef player_obj;
  engine::ObjectRef touch_script;       // the object carrying the player's `MouseLook`
  engine::ObjectRef fade_inout_script;  // the object carrying the fade component
  engine::ComponentRef<engine::Animation> enemy_anim;

  void start();
  // `enemy` carries the clip player of the enemy being shown.
  void start_the_effect(engine::ObjectRef enemy);

  static void describe(engine::TypeInfo<enemy_effect_controller>& t);

 private:
  engine::Routine watch_fade();
  bool fade_complete() const;
  engine::ObjectRef shown_enemy_;
};

}  // namespace game
