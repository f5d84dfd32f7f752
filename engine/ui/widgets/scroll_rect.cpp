/*
 * Moves a content rectangle within a viewport by dragging, inertia and spring-back. set_bounds
 * supplies the geometry in screen pixels, while positions, offsets and velocity are in canvas
 * units, so `bounds_.units` converts between them. begin_drag records a start, drag places the
 * content relative to it, and end_drag leaves a velocity for step to carry on. These moves go
 * through set_content_anchored_position, which shifts the stored bounds too, so offset_for stays
 * right until new bounds arrive.
 */
#include "engine/ui/widgets/scroll_rect.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/ui/widgets/canvas.h"

namespace engine {

namespace {
// How far an over-stretched content follows the finger: less and less the further it goes.
float rubber_delta(float over, float view_size) {
  if (view_size <= 0) return 0;
  // Nears view_size but never reaches it, and keeps the sign of `over`: 100 over in a view of 200
  // gives (1 - 1 / 1.275) * 200, about 43.
  return (1 - 1 / (std::abs(over) * 0.55f / view_size + 1)) * view_size * (over < 0 ? -1.f : 1.f);
}
}  // namespace

RectTransform* ScrollRect::content_rect() const {
  GameObject* c = content.get();
  return c ? c->get_component<RectTransform>() : nullptr;
}

vec2 ScrollRect::content_anchored_position() const {
  RectTransform* r = content_rect();
  return r ? r->anchored_position : vec2(0);
}

void ScrollRect::set_content_anchored_position(vec2 p) {
  RectTransform* r = content_rect();
  if (!r) return;
  const vec2 moved = (p - r->anchored_position) * bounds_.units;
  bounds_.content_min += moved;
  bounds_.content_max += moved;
  r->anchored_position = p;
}

vec2 ScrollRect::normalized_position() const {
  vec2 n(0);
  for (int a = 0; a < 2; ++a) {
    const float hidden = bounds_.hidden(a);
    // With next to nothing hidden the division would blow up, so the answer is just one end or the
    // other.
    if (hidden > 0.001f)
      n[a] = (bounds_.view_min[a] - bounds_.content_min[a]) / hidden;
    else
      n[a] = bounds_.view_min[a] > bounds_.content_min[a] ? 1.f : 0.f;
  }
  return n;
}

void ScrollRect::set_normalized_position(vec2 n) {
  if (!bounds_.valid || bounds_.no_units()) return;
  vec2 p = content_anchored_position();
  for (int a = 0; a < 2; ++a) {
    const float hidden = bounds_.hidden(a);
    if (hidden <= 0) continue;
    // Inverse of normalized_position: with view_min 0, 300 pixels hidden and n 0.5, the content's
    // edge belongs at -150; from 0, at 2 pixels per unit, that is a move of -75 units.
    const float wanted_min = bounds_.view_min[a] - n[a] * hidden;
    p[a] += (wanted_min - bounds_.content_min[a]) / bounds_.units[a];
  }
  set_content_anchored_position(p);
}

vec2 ScrollRect::offset_for(vec2 delta) const {
  vec2 off(0);
  if (!bounds_.valid || movement_type == ScrollMovement::unrestricted || bounds_.no_units()) return off;
  for (int a = 0; a < 2; ++a) {
    if (a == 0 ? !horizontal : !vertical) continue;
    float cmin = bounds_.content_min[a] + delta[a] * bounds_.units[a];
    float cmax = bounds_.content_max[a] + delta[a] * bounds_.units[a];
    const float vmin = bounds_.view_min[a], vmax = bounds_.view_max[a];
    const float extra = (vmax - vmin) - (cmax - cmin);
    // Widens the tested span to the size of the view, split by the pivot, which leaves one resting
    // place: a content of 60 in a view of 100 with pivot 0.5 gains 20 on either side.
    if (extra > 0) {  // smaller than the view: it may sit anywhere its pivot allows
      cmin -= extra * bounds_.content_pivot[a];
      cmax += extra * (1 - bounds_.content_pivot[a]);
    }
    if (cmin > vmin + 0.001f)
      off[a] = vmin - cmin;
    else if (cmax < vmax - 0.001f)
      off[a] = vmax - cmax;
  }
  return off / bounds_.units;
}

void ScrollRect::begin_drag(vec2 pointer_px) {
  dragging_ = true;
  velocity_ = vec2(0);
  drag_start_pointer_ = pointer_px;
  drag_start_content_ = content_anchored_position();
  prev_position_ = drag_start_content_;
  // Runs last, so handlers already see the drag in progress and the old glide stopped.
  run_actions(*this, on_begin_drag);
}

void ScrollRect::drag(vec2 pointer_px, float dt) {
  if (!dragging_ || bounds_.no_units()) return;
  const vec2 now = content_anchored_position();
  // Measured from the start of the drag, not the last frame, so the rubber reduction below does
  // not pile up. A locked axis stays at its starting position.
  vec2 p = drag_start_content_ + masked((pointer_px - drag_start_pointer_) / bounds_.units);
  const vec2 off = offset_for(p - now);
  if (movement_type == ScrollMovement::clamped) p += off;
  if (movement_type == ScrollMovement::elastic)
    for (int a = 0; a < 2; ++a)
      if (off[a] != 0) {
        const float view = (bounds_.view_max[a] - bounds_.view_min[a]) / bounds_.units[a];
        // Adding `off` puts the content on the edge, and subtracting the rubber part lets it out
        // again: for an offset of -100 in a view of 200, it rests about 43 units past the edge.
        p[a] += off[a] - rubber_delta(off[a], view);
      }
  set_content_anchored_position(p);
  if (dt > 0) {
    const vec2 v = (p - prev_position_) / dt;
    // Smooths out jitter: a frame of 0.02 s takes in 20% of the new speed, one of 0.1 s or longer
    // replaces the old speed.
    velocity_ = glm::mix(velocity_, v, std::min(1.f, dt * 10));
  }
  prev_position_ = p;
}

void ScrollRect::end_drag() {
  if (!dragging_) return;
  dragging_ = false;
  if (!inertia) velocity_ = vec2(0);
  run_actions(*this, on_end_drag);
}

void ScrollRect::step(float dt) {
  if (dragging_ || dt <= 0 || !content_rect()) return;
  const vec2 off = offset_for(vec2(0));
  vec2 p = content_anchored_position();
  for (int a = 0; a < 2; ++a) {
    float& v = velocity_[a];
    if (movement_type == ScrollMovement::elastic && off[a] != 0) {
      p[a] = smooth_damp(p[a], p[a] + off[a], v, std::max(elasticity, 0.001f),
                         std::numeric_limits<float>::infinity(), dt);
      if (std::abs(v) < 1) v = 0;
    } else if (inertia) {
      // Raising the rate to dt makes the slowdown independent of the frame rate: two steps of 0.5
      // s leave the same speed as one of 1 s.
      v *= std::pow(deceleration_rate, dt);
      if (std::abs(v) < 1) v = 0;
      p[a] += v * dt;
    } else {
      v = 0;
    }
  }
  if (movement_type == ScrollMovement::clamped) {
    // Tested again for the position about to be set, since `off` was taken before the glide moved
    // it. An axis that hits the edge loses its speed.
    const vec2 off2 = offset_for(p - content_anchored_position());
    p += off2;
    for (int a = 0; a < 2; ++a)
      if (off2[a] != 0) velocity_[a] = 0;
  }
  if (p != content_anchored_position()) set_content_anchored_position(p);
}

void ScrollRect::describe(TypeInfo<ScrollRect>& t) {
  t.field("content", &ScrollRect::content)
      .field("viewport", &ScrollRect::viewport)
      .field("horizontal", &ScrollRect::horizontal)
      .field("vertical", &ScrollRect::vertical)
      .field("inertia", &ScrollRect::inertia)
      .field("deceleration_rate", &ScrollRect::deceleration_rate)
      .field("movement_type", &ScrollRect::movement_type)
      .field("elasticity", &ScrollRect::elasticity)
      .field("on_begin_drag", &ScrollRect::on_begin_drag)
      .field("on_end_drag", &ScrollRect::on_end_drag);
}

}  // namespace engine
