/*
 * Accumulates vertical mouse motion into a pitch angle, clamps it and writes it to the local
 * rotation on each update. Recoil adds to the same angle, so it shows, clamped, at the next
 * update.
 */
#include "game/player/camerarotate.h"

#include "engine/core/world.h"

namespace game {

void camerarotate::update() {
  const engine::Input& in = world().input();
  float sens = normalSens;
  if (in.key("Aim")) {
    sens = aimSens;
    log("zooming");
  }
  rotationY += in.axis("Mouse Y") * sens * smooth * world().delta_time() * speed;
  rotationY = std::clamp(rotationY, minimumY, maximumY);
  const engine::vec3 e = transform().local_euler_angles();
  // The angle is negated on the way out; the present yaw is kept and the roll is forced to zero.
  transform().set_local_euler_angles({-rotationY, e.y, 0});
}

void camerarotate::dorecoil(float recoil) {
  // With a recoil of 5 and a frame of 0.02 seconds this adds 2.
  rotationY += world().delta_time() * recoil * 20;
}

void camerarotate::describe(engine::TypeInfo<camerarotate>& t) {
  using C = camerarotate;
  t.field("sensitivityY", &C::sensitivityY)
      .field("minimumY", &C::minimumY)
      .field("maximumY", &C::maximumY)
      .field("aimSens", &C::aimSens)
      .field("normalSens", &C::normalSens)
      .field("speed", &C::speed)
      .field("smooth", &C::smooth)
      .operation("dorecoil", &C::dorecoil);
}

}  // namespace game
