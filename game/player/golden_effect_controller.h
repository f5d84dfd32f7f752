#pragma once
// The golden bullet: the slow-motion kill of the last soldier. On creation it freezes the soldiers,
// slows time and hides the scope; once its starter says go, it flies from where it was made to the
// aimed point while time keeps slowing, deals the killing blow, restores time and sends its ride-along
// camera back to the player. Its run-wide flag says a golden shot is running: soldiers then neither
// move nor fire and the gunship holds still (the camera clears it when it is home).
#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/data/type_registry.h"
#include "game/common/shared_statics.h"

namespace engine {
class Animation;
}  // namespace engine

namespace game {

class golden_effect_controller : public engine::Component, public golden_effect_controller_statics {
 public:
  static constexpr float kKillDamage = 10000;
  static constexpr float kSlowestTimeScale = 0.1f;
  static constexpr float kCamClipSpeed = 2.5f;
  static constexpr float kCamClipToFlight = 14.5f;  // flight time = camera clip length / this

  engine::ObjectRef cam_object;
  engine::vec3 final_target{0};
  engine::ObjectRef final_gb;
  float bullet_damage_value = 10;
  bool start_movement = false;
  engine::ObjectRef zoom_panel;
  engine::ComponentRef<engine::Animation> cam_anim;
  float speed_lerper = 0;
  float time_of_lerper = 0.25f;
  engine::vec3 start_position{0};

  void awake();
  void start();
  void update();

  void set_final_target(engine::vec3 v);
  void set_final_gb(engine::ObjectRef g);
  void start_moving();

  static void describe(engine::TypeInfo<golden_effect_controller>& t);
  static void reset_statics() { is_golden_bullet = false; }

 private:
  engine::Animation* camera_animation();
  void finish();
  void deal_kill(engine::GameObject& target);
  void release_camera();
};

}  // namespace game
