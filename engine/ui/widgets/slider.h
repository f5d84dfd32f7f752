#pragma once
// A value between min_value and max_value set by dragging across the slider. The fill and handle
// rectangles follow the value (their anchors are rewritten each layout). on_value_changed actions
// receive the new value as a float.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"
#include "engine/ui/widgets/named_enum.h"
#include "engine/ui/widgets/ui_action.h"

namespace engine {

class Slider final : public Component {
 public:
  float value = 0;
  float min_value = 0;
  float max_value = 1;
  bool whole_numbers = false;
  bool interactable = true;
  SliderDirection direction = SliderDirection::left_to_right;
  ObjectRef fill_rect;
  ObjectRef handle_rect;
  std::vector<ButtonAction> on_value_changed;

  // Clamped (and rounded with whole_numbers); the actions run when the value changes.
  void set_value(float v);
  void set_value_without_notify(float v);
  float normalized_value() const;
  void set_normalized_value(float n) { set_value(min_value + (max_value - min_value) * clamp01(n)); }
  // The axis the value runs along (0 x, 1 y), and whether it grows from that axis's far end.
  int axis() const {
    return direction == SliderDirection::bottom_to_top || direction == SliderDirection::top_to_bottom ? 1 : 0;
  }
  bool reversed() const {
    return direction == SliderDirection::right_to_left || direction == SliderDirection::top_to_bottom;
  }
  bool is_dragging() const { return dragging_; }
  void set_dragging(bool on) { dragging_ = on; }

  static void describe(TypeInfo<Slider>& t);

 private:
  float clamped(float v) const;
  bool dragging_ = false;
};

}  // namespace engine
