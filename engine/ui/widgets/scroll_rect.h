#pragma once
// A scroll area: dragging inside it moves its content rectangle; released, the content glides on and
// slows down (inertia), and with movement_type elastic it springs back inside the viewport.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/data/type_registry.h"
#include "engine/ui/widgets/named_enum.h"
#include "engine/ui/widgets/ui_action.h"

namespace engine {

class RectTransform;

class ScrollRect final : public Component {
 public:
  ObjectRef content;
  ObjectRef viewport;  // empty: this object's own rectangle
  bool horizontal = true;
  bool vertical = true;
  bool inertia = true;
  float deceleration_rate = 0.135f;  // fraction of the speed left after one second
  ScrollMovement movement_type = ScrollMovement::elastic;
  float elasticity = 0.1f;  // seconds to spring back
  std::vector<ButtonAction> on_begin_drag, on_end_drag;

  // Content anchored position, canvas units.
  vec2 content_anchored_position() const;
  void set_content_anchored_position(vec2 p);
  // 0 when the content's left (bottom) edge is at the viewport's, 1 at the other end; valid after the
  // first layout.
  vec2 normalized_position() const;
  void set_normalized_position(vec2 n);

  vec2 velocity() const { return velocity_; }  // canvas units per second
  void set_velocity(vec2 v) { velocity_ = v; }
  void stop_movement() { velocity_ = vec2(0); }
  bool is_dragging() const { return dragging_; }

  static void describe(TypeInfo<ScrollRect>& t);

  // ---- driven by the UI system ----
  struct Bounds {
    vec2 content_min{0}, content_max{0}, view_min{0}, view_max{0};  // screen pixels, y up
    vec2 units{1};  // screen pixels per canvas unit of the content's parent
    vec2 content_pivot{0.5f};
    bool valid = false;
    bool no_units() const { return units.x <= 0 || units.y <= 0; }
    // How much of the content (screen pixels) the viewport cannot show along axis `a`.
    float hidden(int a) const { return (content_max[a] - content_min[a]) - (view_max[a] - view_min[a]); }
  };
  void set_bounds(const Bounds& b) { bounds_ = b; }
  // How far (canvas units) the content must move to sit inside the viewport, after moving by `delta`.
  vec2 offset_for(vec2 delta) const;
  void begin_drag(vec2 pointer_px);
  void drag(vec2 pointer_px, float dt);
  void end_drag();
  void step(float dt);  // inertia and elasticity when not dragged

 private:
  RectTransform* content_rect() const;
  vec2 masked(vec2 v) const { return {horizontal ? v.x : 0, vertical ? v.y : 0}; }
  Bounds bounds_;
  vec2 velocity_{0};
  vec2 drag_start_pointer_{0}, drag_start_content_{0}, prev_position_{0};
  bool dragging_ = false;
};

}  // namespace engine
