#pragma once
// The camera motor under the player root: scope sway, kick, forced rotations and camera bob.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class FPSController : public engine::Component {
 public:
  float sensitivityX = 15, sensitivityY = 15;
  float sensitivityXMult = 1, sensitivityYMult = 1;
  float delayMouse = 3;
  float noiseX = 0.1f, noiseY = 0.1f;
  float minimumX = -360, maximumX = 360, minimumY = -60, maximumY = 60;
  float breathHolderValtarget = 1, breathHolderVal = 1;
  engine::vec2 mouseDirection{0};
  bool Noise = false;
  float rotationX = 0, rotationY = 0, rotationXtemp = 0, rotationYtemp = 0;
  float noisedeltaX = 0, noisedeltaY = 0;
  float stunY = 0;
  engine::quat originalRotation{1, 0, 0, 0};
  engine::vec3 rotationDif{0}, positionDif{0}, lastRotation{0};
  engine::vec3 localCameraPositionTemp{0}, localCameraRotationTemp{0}, localCameraRotationOffset{0};
  engine::vec3 direction{0};  // the character's move direction (sideways part read by the gun)
  engine::ObjectRef motor, FPSCamera, FPSmain, GunView;

  void start();
  void update();
  void fixed_update();
  void HideGun(bool visible);
  void Stun(float v) { stunY = v; }
  void CameraForceRotation(engine::vec3 r) { localCameraRotationOffset = r; }
  void Holdbreath(float v) { breathHolderValtarget = v; }
  void Aim(engine::vec2 d) { mouseDirection = d; }
  float character_speed() const;

  static void describe(engine::TypeInfo<FPSController>& t);
};

}  // namespace game
