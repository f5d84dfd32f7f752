/*
 * Keeps a slider's value inside its range, runs the change actions, and maps the value to a 0 to 1
 * fraction.
 */
#include "engine/ui/widgets/slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::clamped(float v) const {
  // The ends may be given in either order, and std::clamp needs the lower one first.
  const float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  v = std::clamp(v, lo, hi);
  return whole_numbers ? std::round(v) : v;
}

void Slider::set_value(float v) {
  v = clamped(v);
  // An unchanged value runs no actions, which also ends the loop when a handler sets the same
  // value again.
  if (v == value) return;
  value = v;
  const Value arg(value);
  run_actions(*this, on_value_changed, &arg);
}

void Slider::set_value_without_notify(float v) {
  value = clamped(v);
}

float Slider::normalized_value() const {
  if (max_value == min_value) return 0;
  // Works for a descending range too: from 10 to 0, a value of 7 gives -3 / -10 = 0.3.
  return clamp01((value - min_value) / (max_value - min_value));
}

void Slider::describe(TypeInfo<Slider>& t) {
  t.field("value", &Slider::value)
      .field("min_value", &Slider::min_value)
      .field("max_value", &Slider::max_value)
      .field("whole_numbers", &Slider::whole_numbers)
      .field("interactable", &Slider::interactable)
      .field("direction", &Slider::direction)
      .field("fill_rect", &Slider::fill_rect)
      .field("handle_rect", &Slider::handle_rect)
      .field("on_value_changed", &Slider::on_value_changed);
}

}  // namespace engine
