/*
 * Moves objects by code instead of by clips: one component adds a shake on top of an object's
 * pose, the other carries an object along a route. The shake keeps the unshaken base pose apart
 * from the pose it last wrote, which lets late_update() notice moves made by others and lets
 * on_disable() take the shake away. The path component turns its point objects into a fixed route,
 * then advances along it in update() and places the target.
 */
#include "engine/anim/camera_motion.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

// ---- CameraShake ----

void CameraShake::describe(TypeInfo<CameraShake>& t) {
  t.field("duration", &CameraShake::duration)
      .field("magnitude", &CameraShake::magnitude)
      .field("rotation_magnitude", &CameraShake::rotation_magnitude)
      .field("frequency", &CameraShake::frequency)
      .field("curve", &CameraShake::curve);
}

// Copies the settings into a new motion, so changing duration, magnitude, frequency or curve
// during a shake counts from the next enable.
void CameraShake::on_enable() {
  ShakeSettings s;
  s.duration = duration;
  s.magnitude = magnitude;
  s.rotation_magnitude = rotation_magnitude;
  s.frequency = frequency;
  s.envelope = curve;
  s.seed = std::uint32_t(world().random().range(1, 1 << 30));  // replays with the run's seed
  live_.motion = ShakeMotion(s);
  live_.motion.start();
  Transform& t = transform();
  // Base and written pose start out equal to the current one, so the first late_update() does not
  // take it for a move by someone else.
  live_.base_position = live_.written_position = t.local_position();
  live_.base_rotation = live_.written_rotation = t.local_rotation();
  if (!live_.motion.active()) set_enabled(false);
}

// Position and rotation are put back separately, and only where the transform still holds what the
// shake wrote. A pose set by other code since then is kept.
void CameraShake::restore() {
  Transform& t = transform();
  if (t.local_position() == live_.written_position) t.set_local_position(live_.base_position);
  if (t.local_rotation() == live_.written_rotation) t.set_local_rotation(live_.base_rotation);
}

void CameraShake::on_disable() {
  restore();
  live_.motion.stop();
}

void CameraShake::late_update() {
  // Runs after update so that the shake lands on top of the frame's movement. Suppose the shake
  // wrote x = 0.1 over a base of 0 and a mover then sets x = 5: the base becomes 5, and an offset
  // of -0.1 writes 4.9.
  Transform& t = transform();
  // Someone else moved the object since our last write: that is the new unshaken pose.
  if (t.local_position() != live_.written_position) live_.base_position = t.local_position();
  if (t.local_rotation() != live_.written_rotation) live_.base_rotation = t.local_rotation();
  const glm::vec3 offset = live_.motion.offset(world().delta_time());
  if (!live_.motion.active()) {
    set_enabled(false);  // on_disable puts the object back
    return;
  }
  // Added to the base and not to the current position, so offsets do not pile up from frame to
  // frame.
  live_.written_position = live_.base_position + offset;
  t.set_local_position(live_.written_position);
  // With no rotation magnitude the rotation is never written, so the shake leaves it to other
  // code.
  if (rotation_magnitude > 0) {
    // Multiplied on the right, so the shake turns the object about its own axes.
    live_.written_rotation = live_.base_rotation * euler(live_.motion.rotation_offset());
    t.set_local_rotation(live_.written_rotation);
  }
  // Read back what the transform stores, so the comparison next frame is exact.
  live_.written_position = t.local_position();
  live_.written_rotation = t.local_rotation();
}

// ---- CameraPathAnimator ----

void CameraPathAnimator::describe(TypeInfo<CameraPathAnimator>& t) {
  t.field("points", &CameraPathAnimator::points)
      .field("speed", &CameraPathAnimator::speed)
      .field("loop", &CameraPathAnimator::loop)
      .field("follow", &CameraPathAnimator::follow)
      .field("orient", &CameraPathAnimator::orient);
}

// Reads the points' world positions once, so moving a point object later changes nothing until
// restart(). Missing points are left out and the route joins the rest: 5 points with 2 missing
// give a route of 3.
void CameraPathAnimator::build() {
  std::vector<glm::vec3> route;
  for (const ObjectRef& p : points)
    if (GameObject* o = p.get()) route.push_back(o->transform().position());
  if (route.size() < points.size())
    log("CameraPathAnimator on \"" + game_object().name() +
        "\": " + std::to_string(points.size() - route.size()) + " route points are missing");
  live_.path = PathFollower(std::move(route), loop, speed);
  live_.built = true;
}

// Only the first enable builds the route; enabling again goes on from where the path stopped.
void CameraPathAnimator::on_enable() {
  if (!live_.built) {
    build();
    place();
  }
}

// Builds a new follower from the points' present positions, losing the progress made so far.
void CameraPathAnimator::restart() {
  build();
  place();
}

void CameraPathAnimator::place() {
  if (live_.path.points().empty()) return;
  // An unset reference means this object itself. A reference that is set but finds no object moves
  // nothing, and does not fall back to this one.
  GameObject* target = follow.id().is_null() ? &game_object() : follow.get();
  if (!target) return;
  Transform& t = target->transform();
  // A direction needs at least two points; with a single point the target keeps its own rotation.
  if (orient && live_.path.points().size() > 1)
    t.set_position_and_rotation(live_.path.position(), live_.path.rotation());
  else
    t.set_position(live_.path.position());
}

void CameraPathAnimator::update() {
  if (!live_.built) build();
  // Passed on each frame so that changes to the speed field take effect during the run.
  live_.path.set_speed(speed);
  // Once the path has finished the target is no longer written, so other code can move it.
  if (live_.path.finished()) return;
  live_.path.advance(world().delta_time());
  place();
}

}  // namespace engine
