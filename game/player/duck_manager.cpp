/*
 * Moves the player, or a separate view object, between a standing and a ducked place. A request
 * sets canUpdateRun, and update then steps towards the place opposite to isDucking until it
 * arrives, flips isDucking and clears the request. A request made during a move therefore changes
 * nothing and cannot reverse it. The player moves between stored world positions, while the view
 * follows its markers live.
 */
#include "game/player/duck_manager.h"

#include "engine/core/world.h"

namespace game {

namespace {
// Where `marker` is, in the space `mover` is placed in.
engine::vec3 place_for(const engine::Transform& mover, const engine::GameObject& marker) {
  // The goal must be in the parent's space because the caller writes it as a local position;
  // without a parent the two spaces are the same.
  const engine::vec3 world_pos = marker.transform().position();
  const engine::Transform* parent = mover.parent();
  return parent ? parent->inverse_transform_point(world_pos) : world_pos;
}
}  // namespace

void DuckManager::update() {
  if (!canUpdateRun) return;
  // If a view was set but its object is gone, the request is dropped rather than moving the player
  // instead.
  engine::GameObject* moved = view ? view.get() : &game_object();
  if (!moved) {
    canUpdateRun = false;
    return;
  }
  engine::Transform& t = moved->transform();
  // At speed 5 and a frame of 0.02 seconds the step is 0.1.
  const float step = speed * world().delta_time();
  float left = 0;
  if (view) {
    // The gunship moves on while its gunner ducks: follow the markers inside it.
    engine::GameObject* marker = isDucking ? up.get() : down.get();
    if (!marker) {
      canUpdateRun = false;
      return;
    }
    const engine::vec3 goal = place_for(t, *marker);
    t.set_local_position(engine::move_towards(t.local_position(), goal, step));
    left = glm::distance(t.local_position(), goal);
  } else {
    // isDucking still describes the place being left, so true means the goal is the standing
    // position.
    const engine::vec3 goal = isDucking ? upPosition : downPosition;
    t.set_position(engine::move_towards(t.position(), goal, step));
    left = glm::distance(t.position(), goal);
  }
  // Until this point isDucking keeps its old value, so a request cancelled above can be repeated
  // in the same direction.
  if (left >= kArrivalDistance) return;
  isDucking = !isDucking;
  canUpdateRun = false;
}

void DuckManager::UpdateDuckPositions() {
  // A missing marker leaves the stored position as it was.
  if (engine::GameObject* u = up.get()) upPosition = u->transform().position();
  if (engine::GameObject* d = down.get()) downPosition = d->transform().position();
}

void DuckManager::describe(engine::TypeInfo<DuckManager>& t) {
  using D = DuckManager;
  t.field("up", &D::up)
      .field("down", &D::down)
      .field("view", &D::view)
      .field("speed", &D::speed)
      .field("upPosition", &D::upPosition)
      .field("downPosition", &D::downPosition)
      .field("isDucking", &D::isDucking)
      .field("canUpdateRun", &D::canUpdateRun)
      .operation("DuckBehavior", &D::DuckBehavior)
      .operation("UpdateDuckPositions", &D::UpdateDuckPositions);
}

}  // namespace game
