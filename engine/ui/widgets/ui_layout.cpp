#include "engine/ui/widgets/ui_layout.h"

#include "engine/ui/widgets/canvas.h"
#include "engine/ui/widgets/slider.h"

namespace engine {

namespace {
void set_anchors(const ObjectRef& ref, vec2 lo, vec2 hi) {
  GameObject* o = ref.get();
  RectTransform* r = o ? o->get_component<RectTransform>() : nullptr;
  if (!r) return;
  r->anchor_min = lo;
  r->anchor_max = hi;
}

// The fill spans from the slider's start to the value; the handle sits on the value.
void place_slider_parts(const Slider& s) {
  const float n = s.normalized_value();
  const float at = s.reversed() ? 1 - n : n;
  const int a = s.axis();
  vec2 fill_lo(0), fill_hi(1), handle_lo(0), handle_hi(1);
  (s.reversed() ? fill_lo : fill_hi)[a] = at;
  handle_lo[a] = handle_hi[a] = at;
  set_anchors(s.fill_rect, fill_lo, fill_hi);
  set_anchors(s.handle_rect, handle_lo, handle_hi);
}
}  // namespace

UiNode place_rect(GameObject& obj, vec2 pmin, vec2 pmax, vec2 punits) {
  UiNode n{&obj, pmin, pmax, punits, punits};
  const RectTransform* rt = obj.get_component<RectTransform>();
  if (!rt) return n;
  const vec2 span = pmax - pmin;
  const vec2 a0 = pmin + rt->anchor_min * span;
  const vec2 a1 = pmin + rt->anchor_max * span;
  const vec2 size = (a1 - a0) + rt->size_delta * punits;
  const vec2 pivot_at = a0 + (a1 - a0) * rt->pivot + rt->anchored_position * punits;
  const vec2 k(obj.transform().local_scale());
  const vec2 lo = pivot_at - size * rt->pivot;
  n.min = pivot_at + (lo - pivot_at) * k;
  n.max = pivot_at + (lo + size - pivot_at) * k;
  n.units = punits * k;
  return n;
}

void UiLayout::build(const std::vector<Canvas*>& canvases, vec2 screen) {
  nodes_.clear();
  index_.clear();
  for (Canvas* c : canvases) {
    GameObject& root = c->game_object();
    Transform* parent = root.transform().parent();
    if (parent && parent->game_object().get_component_in_parent<Canvas>()) continue;  // nested
    const float s = c->scale_for(screen);
    const size_t at = nodes_.size();
    index_[&root] = at;
    nodes_.push_back({&root, vec2(0), screen, vec2(s), vec2(s)});
    for (GameObject* child : root.transform().children()) walk(*child, vec2(0), screen, vec2(s));
  }
}

void UiLayout::walk(GameObject& obj, vec2 pmin, vec2 pmax, vec2 punits) {
  if (!obj.active_in_hierarchy()) return;
  if (const Slider* s = obj.get_component<Slider>(); s && s->enabled()) place_slider_parts(*s);
  const UiNode n = place_rect(obj, pmin, pmax, punits);
  index_[&obj] = nodes_.size();
  nodes_.push_back(n);
  for (GameObject* child : obj.transform().children()) walk(*child, n.min, n.max, n.units);
}

const UiNode* UiLayout::find(const GameObject* obj) const {
  auto it = index_.find(obj);
  return it == index_.end() ? nullptr : &nodes_[it->second];
}

}  // namespace engine
