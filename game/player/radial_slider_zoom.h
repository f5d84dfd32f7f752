/*
 * Holds the drag's state between frames: OnPointerDown arms the control, late_update tracks the
 * claimed finger, and reset disarms it.
 */
#pragma once
// The radial zoom control, dragged vertically; its finger never aims.
#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/data/type_registry.h"

namespace game {

class radial_slider_zoom : public engine::Component {
 public:
  engine::ObjectRef _bar;
  engine::ObjectRef button;
  float _value = 0;
  bool can_save_value = false;
  // -1 means no finger is claimed; track takes a new one only in that state.
  int slider_finger_id = -1;
  float start_pos_val = 0;
  float final_change = 0;
  // True once start_pos_val holds a height.
  bool touch_start = false;
  engine::ObjectRef player_obj, gun;

  void start();
  void late_update();
  void OnPointerDown() { can_save_value = true; }
  void not_move_at_this_id(int) {}
  void show_value(float v);

  static void describe(engine::TypeInfo<radial_slider_zoom>& t);

 private:
  void reset();
  void track(const engine::Touch& t);
  float screen_height() const;
};

}  // namespace game
