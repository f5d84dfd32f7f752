#pragma once
// The golden bullet's launch: the barrel model and muzzle flash it carries are left behind at the
// muzzle, the flash shows briefly, and the flight and its sound begin.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class golden_bullet_starter : public engine::Component {
 public:
  static constexpr float kMuzzleLife = 1.0f;
  static constexpr float kBarrelLife = 0.5f;

  engine::ObjectRef barrel_obj;
  engine::ObjectRef muzzle;
  // Data names "start" and "end": a leg the bullet would travel before its flight (unused once
  // launched, which happens before its first frame).
  engine::ObjectRef start_obj;
  engine::ObjectRef end_obj;
  float speed = 20;
  bool reached = false;

  void on_enable();
  void start();
  void update();

  static void describe(engine::TypeInfo<golden_bullet_starter>& t);

 private:
  void launch();
};

}  // namespace game
