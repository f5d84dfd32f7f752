/*
 * Turns its object on each update by a step about the axis that rotate_along names.
 */
#include "game/player/rotate.h"

#include "engine/core/world.h"

namespace game {

void rotate::update() {
  const float dt = world().delta_time();
  engine::vec3 e{0};
  if (rotate_along == "y")
    e.y = speed;
  else if (rotate_along == "z")
    e.z = speed;
  else if (rotate_along == "x")
    e.x = speed * dt;
  else if (rotate_along == "-x")
    e.x = -speed * dt;
  else if (rotate_along == "-z")
    e.z = -speed * dt;
  else {
    // Names outside the five above, "-y" included, end here: the object stays still and the
    // message repeats on every update.
    log("please! check your cordinate for rotating for " + game_object().name());
    return;
  }
  transform().rotate(e);
}

void rotate::describe(engine::TypeInfo<rotate>& t) {
  t.field("rotate_along", &rotate::rotate_along).field("speed", &rotate::speed);
}

}  // namespace game
