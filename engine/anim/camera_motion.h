#pragma once
// Components that move a camera or a marker by themselves (no AnimSystem needed):
//
// CameraShake {duration, magnitude, rotation_magnitude, frequency, curve}
//   Enabling it starts one shake of its object's local position (and rotation, when
//   rotation_magnitude > 0); `curve` scales it over the shake's normalised life 0..1. When the shake
//   ends the object is back where it was and the component disables itself, so the next enable
//   shakes again. Code that moves the object during a shake keeps its move: the shake rides on top.
// CameraPathAnimator {points [ObjectRef], speed, loop, follow ObjectRef, orient bool}
//   Moves `follow` (or its own object when empty) along the route through `points` at `speed` units
//   per second of game time, facing along the route when `orient`. Disabling pauses; enabling again
//   continues from where it stopped. An open route ends at its last point; a looped one goes on.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/anim/curve_field.h"
#include "engine/anim/path_follower.h"
#include "engine/anim/shake_motion.h"
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace engine {

class CameraShake : public Component {
 public:
  float duration = 0.4f;
  float magnitude = 0.15f;
  float rotation_magnitude = 0;  // degrees
  float frequency = 20;          // noise lattice points per second
  AnimationCurve curve = AnimationCurve::linear(0, 1, 1, 0);

  static void describe(TypeInfo<CameraShake>& t);

  void on_enable();
  void on_disable();
  void late_update();

  bool shaking() const { return live_.motion.active(); }

 private:
  struct Live {
    ShakeMotion motion;
    glm::vec3 base_position{0};
    glm::quat base_rotation{1, 0, 0, 0};
    glm::vec3 written_position{0};
    glm::quat written_rotation{1, 0, 0, 0};
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) { return *this; }
  };
  void restore();
  Live live_;
};

class CameraPathAnimator : public Component {
 public:
  std::vector<ObjectRef> points;
  float speed = 5;
  bool loop = false;
  ObjectRef follow;
  bool orient = true;

  static void describe(TypeInfo<CameraPathAnimator>& t);

  void on_enable();
  void update();

  // Back to the first point (the route is read again from `points`).
  void restart();
  bool finished() const { return live_.built && live_.path.finished(); }
  float distance() const { return live_.path.distance(); }

 private:
  struct Live {
    PathFollower path;
    bool built = false;
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) { return *this; }
  };
  void build();
  void place();
  Live live_;
};

}  // namespace engine
