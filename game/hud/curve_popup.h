#pragma once
// What the curve-driven popups share: the step that walks their scene curve from 0 to 1 each time they
// are shown, and the follow-up objects they reveal once per showing. The step also moves by a fixed
// amount per frame while the game is frozen or slowed, so a paused screen still finishes its entrance.
#include <vector>

#include "engine/anim/curve_field.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/data/type_registry.h"

namespace game {

struct curve_popup {
  engine::AnimationCurve curve = engine::AnimationCurve::linear(0, 0, 1, 1);
  float speed = 1;  // step per second of game time
  engine::vec3 targetToReach{0, 0, 0};
  float incrementStep = 0;
  bool QuickSlideOnEnable = true;
  engine::vec3 quickSlideDistance{-200, 0, 0};
  bool first_time = true;
  std::vector<engine::ObjectRef> next_obj;
  bool once = false;

  // The first showing is handled before the first frame, later ones when enabled: true when the
  // caller's hook is the one that shows.
  bool shows_on_enable() const { return !first_time; }
  bool take_first_showing() {
    const bool first = first_time;
    first_time = false;
    return first;
  }
  // Start of a showing: forget the last reveal and hide what the reveal shows.
  void begin_showing();
  // Shows `next_obj` the first time `at` is reached in this showing.
  void reveal_at(float at);
  // One frame of the cycle: `blend(factor)` moves the animated property towards its target. The step
  // advances by `rate` per second of game time, plus `frozen_increment` a frame while the time scale is
  // at or below `frozen_threshold`.
  template <class Blend>
  void advance(const engine::Time& time, float frozen_threshold, float frozen_increment, float rate,
               Blend&& blend) {
    if (incrementStep >= 1) return;
    if (time.time_scale <= frozen_threshold) {
      incrementStep += frozen_increment;
      blend(curve.evaluate(incrementStep));
    }
    blend(curve.evaluate(incrementStep));
    incrementStep += rate * time.frame_delta;
  }
  // A sum of per-frame steps lands a hair under the marks it should reach.
  bool reached(float at) const { return incrementStep >= at - 1e-4f; }
};

template <class D>
void describe_curve_popup(engine::TypeInfo<D>& t) {
  using B = curve_popup;
  t.field("curve", static_cast<engine::AnimationCurve D::*>(&B::curve))
      .field("speed", static_cast<float D::*>(&B::speed))
      .field("targetToReach", static_cast<engine::vec3 D::*>(&B::targetToReach))
      .field("incrementStep", static_cast<float D::*>(&B::incrementStep))
      .field("QuickSlideOnEnable", static_cast<bool D::*>(&B::QuickSlideOnEnable))
      .field("quickSlideDistance", static_cast<engine::vec3 D::*>(&B::quickSlideDistance))
      .field("first_time", static_cast<bool D::*>(&B::first_time))
      .field("next_obj", static_cast<std::vector<engine::ObjectRef> D::*>(&B::next_obj))
      .field("once", static_cast<bool D::*>(&B::once));
}

}  // namespace game
