#pragma once
// A pressable widget. A touch that goes down on it presses it (on_down); releasing anywhere runs on_up,
// and releasing over it runs on_click. A held keyboard key (`key`, named as Input names keys) holds it
// exactly like a finger, so every HUD button is reachable from a keyboard. The Image or RawImage on the
// same object shows normal_color or pressed_color (multiplied into its own colour).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/type_registry.h"
#include "engine/ui/widgets/ui_action.h"

namespace engine {

class Button final : public Component {
 public:
  bool interactable = true;
  vec4 normal_color{1, 1, 1, 1};
  vec4 pressed_color{0.78f, 0.78f, 0.78f, 1};
  vec4 disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
  std::string key;
  std::vector<ButtonAction> on_click, on_down, on_up;

  // Held by a finger or by its key.
  bool is_pressed() const { return pointers_ > 0 || key_held_; }
  // Held, or pressed during this frame's input: what polls the button each frame (a held fire button)
  // sees a tap that went down and up between two frames too.
  bool held_or_tapped() const;
  // The tint the UI multiplies into the button's own graphic this frame.
  vec4 current_tint() const;

  // C++ listeners, run after the data actions.
  std::vector<std::function<void()>> click_listeners;

  // Driven by the UI system.
  void pointer_down();
  void pointer_up(bool click);
  void pointer_cancel();  // a drag took the touch: no click, on_up still runs
  void key_state(bool held);
  void reset_input();

  void on_disable() { reset_input(); }
  static void describe(TypeInfo<Button>& t);

 private:
  void release(bool click);
  int pointers_ = 0;
  bool key_held_ = false;
  uint64_t press_frame_ = UINT64_MAX;  // the frame of the latest press
};

}  // namespace engine
