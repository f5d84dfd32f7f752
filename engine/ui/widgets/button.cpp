/*
 * Tracks touches and a key holding a button and runs its actions when they change. Presses run
 * on_down; pointer and key releases meet in release, which runs on_up and, for a click, on_click
 * and then the listeners.
 */
#include "engine/ui/widgets/button.h"

#include "engine/core/world.h"

namespace engine {

vec4 Button::current_tint() const {
  if (!interactable) return disabled_color;
  return is_pressed() ? pressed_color : normal_color;
}

bool Button::held_or_tapped() const {
  return is_pressed() || press_frame_ == world().time().frame_count;
}

void Button::pointer_down() {
  ++pointers_;
  press_frame_ = world().time().frame_count;
  if (interactable) run_actions(*this, on_down);
}

void Button::pointer_up(bool click) {
  // A release arriving after reset_input has no press to match and is ignored.
  if (pointers_ == 0) return;
  --pointers_;
  release(click);
}

void Button::pointer_cancel() {
  pointer_up(false);
}

void Button::key_state(bool held) {
  // Acts only on changes, so a held key runs on_down once.
  if (held == key_held_) return;
  key_held_ = held;
  if (held) {
    press_frame_ = world().time().frame_count;
    if (interactable) run_actions(*this, on_down);
  } else {
    release(true);
  }
}

void Button::release(bool click) {
  if (!interactable) return;
  run_actions(*this, on_up);
  if (!click) return;
  run_actions(*this, on_click);
  // Iterates over a copy, so a listener may add or remove listeners while they run.
  const auto listeners = click_listeners;
  for (const auto& fn : listeners)
    if (fn) fn();
}

void Button::reset_input() {
  pointers_ = 0;
  key_held_ = false;
}

void Button::describe(TypeInfo<Button>& t) {
  t.field("interactable", &Button::interactable)
      .field("normal_color", &Button::normal_color)
      .field("pressed_color", &Button::pressed_color)
      .field("disabled_color", &Button::disabled_color)
      .field("key", &Button::key)
      .field("on_click", &Button::on_click)
      .field("on_down", &Button::on_down)
      .field("on_up", &Button::on_up);
}

}  // namespace engine
