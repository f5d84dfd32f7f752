/*
 * Pushes a rigid body on every update until a delayed routine makes it kinematic. The freeze comes
 * in two stages, a timed call and then a waiting coroutine, and once it has happened the push
 * skips the body.
 */
#include "game/player/force_to_rigidbody.h"

#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "game/common/names.h"

namespace game {

void force_to_rigidbody::start() {
  // This replaces any value the force field held before start.
  force = kPush;
  push();
  // The 2.5 seconds here and the 1.5 in freeze put the freeze about 4 seconds after start.
  invoke(names::msg::make_kinematics, kFreezeAfter);
}

void force_to_rigidbody::update() {
  push();
}

// Along the local left with a negative force: a push to the piece's right.
void force_to_rigidbody::push() {
  // With the force at -7 the product is +7 along local x.
  auto* body = game_object().get_component<engine::Rigidbody>();
  if (body && !body->is_kinematic) body->add_relative_force(engine::vec3(-1, 0, 0) * force);
}

void force_to_rigidbody::make_kinematics() {
  start_routine(freeze(), "freeze");
}

engine::Routine force_to_rigidbody::freeze() {
  co_await engine::wait_seconds(kFreezeDelay);
  if (auto* body = game_object().get_component<engine::Rigidbody>()) body->set_kinematic(true);
}

void force_to_rigidbody::describe(engine::TypeInfo<force_to_rigidbody>& t) {
  t.field("force", &force_to_rigidbody::force)
      .operation("make_kinematics", &force_to_rigidbody::make_kinematics);
}

}  // namespace game
