/*
 * Declares a look component whose accumulated angle, rotationY, is shared by mouse motion and
 * recoil and limited at each update.
 */
#pragma once
// Pitch-only look.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class camerarotate : public engine::Component {
 public:
  float sensitivityY = 6, minimumY = -70, maximumY = 70, rotationY = 0;
  float aimSens = 2, normalSens = 6, speed = 1, smooth = 0.5f;

  void update();
  void dorecoil(float recoil);
  static void describe(engine::TypeInfo<camerarotate>& t);
};

}  // namespace game
