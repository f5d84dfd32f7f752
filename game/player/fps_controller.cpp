/*
 * Turns mouse input into a smoothed yaw and pitch on the main object, and bobs the camera
 * according to the motor body's speed. Input first moves target angles, which the applied angles
 * then chase; sway joins the targets, while stun is added to the finished pitch. Start must run
 * first, since it records the rest rotation and camera pose that later steps build on. The camera
 * work is skipped when no camera is set.
 */
#include "game/player/fps_controller.h"

#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/render/render_components.h"
#include "game/player/look_helpers.h"

namespace game {

void FPSController::start() {
  engine::GameObject* main = FPSmain.get() ? FPSmain.get() : &game_object();
  originalRotation = main->transform().local_rotation();
  if (engine::GameObject* cam = FPSCamera.get()) {
    localCameraPositionTemp = cam->transform().local_position();
    localCameraRotationTemp = cam->transform().local_euler_angles();
    lastRotation = cam->transform().euler_angles();
  }
}

float FPSController::character_speed() const {
  engine::GameObject* m = motor.get();
  if (!m) return 0;
  auto* body = m->get_component<engine::Rigidbody>();
  // This is the length of the whole velocity, so vertical motion counts as well.
  return body ? glm::length(body->velocity()) : 0;
}

void FPSController::update() {
  const float ts = world().time().time_scale;
  // Each frame removes a twentieth of the kick: 20 becomes 19, then 18.05.
  stunY += (0 - stunY) / 20;
  if (Noise) {
    update_hand_shake(world(), noiseX, noiseY, noisedeltaX, noisedeltaY);
  } else {
    noisedeltaX = noisedeltaY = 0;
  }
  // The breath value scales only the sway, so holding breath leaves mouse aim unchanged.
  rotationXtemp += mouseDirection.x * sensitivityX * sensitivityXMult + noisedeltaX * breathHolderVal;
  rotationYtemp += mouseDirection.y * sensitivityY * sensitivityYMult + noisedeltaY * breathHolderVal;
  // The angle covers 1/delayMouse of the gap each frame: a gap of 9 with a delay of 3 closes by 3
  // at normal time scale. At time scale zero it stands still.
  rotationX += (rotationXtemp - rotationX) / delayMouse * ts;
  rotationY += (rotationYtemp - rotationY) / delayMouse * ts;
  // Angle and target are reset together; clearing the angle alone would make it chase the old
  // target round again.
  if (rotationX >= 360 || rotationX <= -360) rotationX = rotationXtemp = 0;
  rotationX = std::clamp(rotationX, minimumX, maximumX);
  rotationY = std::clamp(rotationY, minimumY, maximumY);
  // The target is clamped as well, so pushing on past a limit stores no excess that must be undone
  // before the view turns back.
  rotationYtemp = std::clamp(rotationYtemp, minimumY, maximumY);
  engine::GameObject* main = FPSmain.get() ? FPSmain.get() : &game_object();
  const engine::quat yaw = engine::angle_axis(rotationX, engine::vec3_up);
  // Stun comes in after the clamp, so a kick can lift the view beyond maximumY.
  const engine::quat pitch = engine::angle_axis(rotationY + stunY, -engine::vec3_right);
  // Yaw stands before pitch so that the pitch turns about the already yawed right axis, which adds
  // no roll.
  main->transform().set_local_rotation(originalRotation * yaw * pitch);
  // A tenth of the gap closes each frame: from 1 towards 0 it goes 0.9, then 0.81.
  breathHolderVal += (breathHolderValtarget - breathHolderVal) / 10;
  if (engine::GameObject* cam = FPSCamera.get()) {
    const engine::vec3 now = cam->transform().euler_angles();
    rotationDif = now - lastRotation;
    lastRotation = now;
  }
}

void FPSController::fixed_update() {
  engine::GameObject* cam = FPSCamera.get();
  if (!cam) return;
  // The thresholds apply to half the speed: a speed of 7 gives 3.5 and the strong bob, 4 gives 2
  // and the light one, and 2 or less leaves the frequency at zero.
  const float s = character_speed() * 0.5f;
  float freq = 0, amp = 1;
  if (s > 3) {
    freq = 1.8f;
    amp = 2;
  } else if (s > 1) {
    freq = 1;
  }
  const float dt = world().delta_time();
  const float T = float(world().time().fixed_time);
  // A forced rotation fades at a fixed rate of 3 a second on each axis-combined vector, reaching
  // zero without overshoot.
  localCameraRotationOffset = engine::move_towards(localCameraRotationOffset, engine::vec3(0), 3 * dt);
  engine::Transform& ct = cam->transform();
  // Blending from the current pose towards the rest pose plus bob smooths the change between speed
  // bands.
  ct.set_local_position(
      engine::lerp(ct.local_position(), localCameraPositionTemp + walk_bob(amp, freq, T), 3 * dt));
  ct.set_local_rotation(engine::slerp(
      ct.local_rotation(), engine::euler(localCameraRotationTemp + localCameraRotationOffset), 3 * dt));
}

void FPSController::HideGun(bool visible) {
  engine::GameObject* v = GunView.get();
  if (!v) return;
  // True switches the gun's camera on and false switches it off, despite the method's name.
  if (auto* cam = v->get_component<engine::Camera>()) cam->set_enabled(visible);
}

void FPSController::describe(engine::TypeInfo<FPSController>& t) {
  using F = FPSController;
  t.field("sensitivityX", &F::sensitivityX)
      .field("sensitivityY", &F::sensitivityY)
      .field("sensitivityXMult", &F::sensitivityXMult)
      .field("sensitivityYMult", &F::sensitivityYMult)
      .field("delayMouse", &F::delayMouse)
      .field("noiseX", &F::noiseX)
      .field("noiseY", &F::noiseY)
      .field("minimumX", &F::minimumX)
      .field("maximumX", &F::maximumX)
      .field("minimumY", &F::minimumY)
      .field("maximumY", &F::maximumY)
      .field("breathHolderValtarget", &F::breathHolderValtarget)
      .field("motor", &F::motor)
      .field("FPSCamera", &F::FPSCamera)
      .field("FPSmain", &F::FPSmain)
      .field("GunView", &F::GunView)
      .operation("HideGun", &F::HideGun)
      .operation("Stun", &F::Stun)
      .operation("CameraForceRotation", &F::CameraForceRotation)
      .operation("Holdbreath", &F::Holdbreath);
}

}  // namespace game
