/*
 * Turns one finger's vertical drag into a zoom value, moves the bar and knob to match and sends
 * the value to the gun tag. Once OnPointerDown has set can_save_value, late_update hands the
 * touches to track, which claims a finger in its began phase and then follows that finger alone.
 * Its lifting, or a frame without touches, leads to reset, which frees the finger and sends the
 * player now_move, the counterpart of the do_not_move sent at the claim.
 */
#include "game/player/radial_slider_zoom.h"

#include "engine/core/world.h"
#include "engine/ui/widgets/graphics.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/player/look_helpers.h"

namespace game {

namespace {
constexpr float kRadialSweep = 155.0f / 360.0f;
}  // namespace

void radial_slider_zoom::start() {
  player_obj = engine::ObjectRef(world().find_with_tag(names::tag::Player));
  gun = engine::ObjectRef(world().find_with_tag(names::tag::gun));
}

float radial_slider_zoom::screen_height() const {
  return screen_size(world()).y;
}

void radial_slider_zoom::late_update() {
  if (!can_save_value) return;
  const auto& touches = world().input().raw_touches();
  if (touches.empty()) {
    reset();
    return;
  }
  for (const engine::Touch& t : touches) track(t);
}

void radial_slider_zoom::track(const engine::Touch& t) {
  if (slider_finger_id == -1 && t.phase == engine::TouchPhase::began) {
    slider_finger_id = t.finger_id;
    if (engine::GameObject* p = player_obj.get())
      world().send_message(*p, names::msg::do_not_move, int32_t(t.finger_id));
    // The start height is taken once: reset leaves touch_start set, so later drags are measured
    // from the same height.
    if (!touch_start) {
      start_pos_val = t.position.y;
      touch_start = true;
    }
  }
  if (t.finger_id != slider_finger_id) return;
  if (t.phase == engine::TouchPhase::moved) {
    const float H = screen_height();
    // The divisor reduces to start_pos_val: a drag from 400 to 300 gives 100 * 100 / 400 = 25, and
    // reaching y = 0 gives 100.
    _value = (start_pos_val - t.position.y) * 100 / (H - (H - start_pos_val));
    show_value(_value);
    send_to_tag(world(), names::tag::gun, names::msg::fov_radial_slider_value, _value);
  } else if (t.phase == engine::TouchPhase::ended || t.phase == engine::TouchPhase::canceled) {
    reset();
  }
}

void radial_slider_zoom::show_value(float v) {
  if (v < 0 || v >= 100) return;
  // A value of 25 fills 0.25 * 155 / 360, about 0.108, and turns the knob by -38.75 degrees, so
  // bar and knob cover the same angle.
  const float fill = v / 100 * kRadialSweep;
  if (engine::GameObject* bar = _bar.get())
    if (auto* img = bar->get_component<engine::Image>()) img->fill_amount = fill;
  if (engine::GameObject* knob = button.get()) knob->transform().set_local_euler_angles({0, 0, -360 * fill});
}

void radial_slider_zoom::reset() {
  slider_finger_id = -1;
  can_save_value = false;
  if (engine::GameObject* p = player_obj.get()) world().send_message(*p, names::msg::now_move);
}

void radial_slider_zoom::describe(engine::TypeInfo<radial_slider_zoom>& t) {
  using R = radial_slider_zoom;
  t.field("_bar", &R::_bar)
      .field("button", &R::button)
      .field("_value", &R::_value)
      .field("can_save_value", &R::can_save_value)
      .field("slider_finger_id", &R::slider_finger_id)
      .field("start_pos_val", &R::start_pos_val)
      .field("final_change", &R::final_change)
      .field("touch_start", &R::touch_start)
      .operation("OnPointerDown", &R::OnPointerDown)
      .operation("not_move_at_this_id", &R::not_move_at_this_id);
}

}  // namespace game
