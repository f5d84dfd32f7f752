/*
 * Computes the screen rectangle of every active object under the outermost canvases and indexes
 * the results by object. build starts at each such canvas and walks down, each node handing its
 * rectangle and units to its children. Nodes are stored parents first and overwritten in place by
 * the next build, so a pointer from find holds only until then. The hash index is rebuilt only
 * when the sequence of objects changes.
 */
#include "engine/ui/widgets/ui_layout.h"

#include <algorithm>
#include <bit>

#include "engine/ui/widgets/canvas.h"
#include "engine/ui/widgets/slider.h"

namespace engine {

namespace {
void set_anchors(RectTransform* r, vec2 lo, vec2 hi) {
  if (!r) return;
  r->anchor_min = lo;
  r->anchor_max = hi;
}
}  // namespace

// The fill spans from the slider's start to the value; the handle sits on the value.
void UiLayout::place_slider_parts(const Slider& s) const {
  // For a reversed slider at 0.3, `at` is 0.7: the fill spans 0.7 to 1 and the handle's anchors
  // both sit at 0.7. The other axis keeps its full 0 to 1 span.
  const float n = s.normalized_value();
  const float at = s.reversed() ? 1 - n : n;
  const int a = s.axis();
  vec2 fill_lo(0), fill_hi(1), handle_lo(0), handle_hi(1);
  (s.reversed() ? fill_lo : fill_hi)[a] = at;
  handle_lo[a] = handle_hi[a] = at;
  auto rect = [&](const ObjectRef& ref) {
    GameObject* o = ref.get();
    return o ? types_.get<RectTransform>(*o) : nullptr;
  };
  set_anchors(rect(s.fill_rect), fill_lo, fill_hi);
  set_anchors(rect(s.handle_rect), handle_lo, handle_hi);
}

// An object without a RectTransform takes over its parent's rectangle and units unchanged.
UiNode place_rect(GameObject& obj, const RectTransform* rt, vec2 pmin, vec2 pmax, vec2 punits) {
  UiNode n{&obj, pmin, pmax, punits, punits};
  if (!rt) return n;
  const vec2 span = pmax - pmin;
  const vec2 a0 = pmin + rt->anchor_min * span;
  const vec2 a1 = pmin + rt->anchor_max * span;
  const vec2 size = (a1 - a0) + rt->size_delta * punits;
  const vec2 pivot_at = a0 + (a1 - a0) * rt->pivot + rt->anchored_position * punits;
  const vec2 k(obj.transform().local_scale());
  const vec2 lo = pivot_at - size * rt->pivot;
  // Scales about the pivot, which stays put. In a parent from 0 to 200 with default anchors and
  // pivot, a size_delta of 100 at 1 pixel per unit gives 50 to 150; a local scale of 0.5 makes it
  // 75 to 125.
  n.min = pivot_at + (lo - pivot_at) * k;
  n.max = pivot_at + (lo + size - pivot_at) * k;
  n.units = punits * k;
  return n;
}

void UiLayout::build(const std::vector<Canvas*>& canvases, vec2 screen) {
  count_ = 0;
  same_objects_ = true;
  for (Canvas* c : canvases) {
    GameObject& root = c->game_object();
    bool nested = false;
    for (Transform* p = root.transform().parent(); p && !nested; p = p->parent())
      nested = types_.get<Canvas>(p->game_object()) != nullptr;
    // A canvas below another one is laid out by the outer canvas's walk, so starting here too
    // would add its objects twice.
    if (nested) continue;
    const float s = c->scale_for(screen);
    add({&root, vec2(0), screen, vec2(s), vec2(s)});
    for (GameObject* child : root.transform().children()) walk(*child, vec2(0), screen, vec2(s));
  }
  if (count_ != nodes_.size()) {
    nodes_.resize(count_);
    same_objects_ = false;
  }
  if (!same_objects_) reindex();
}

void UiLayout::walk(GameObject& obj, vec2 pmin, vec2 pmax, vec2 punits) {
  if (!obj.active_in_hierarchy()) return;
  // Has to come before the children are walked, so that a fill or handle below the slider is
  // placed by its new anchors in this same layout.
  if (const Slider* s = types_.get<Slider>(obj); s && s->enabled()) place_slider_parts(*s);
  const UiNode n = place_rect(obj, types_.get<RectTransform>(obj), pmin, pmax, punits);
  add(n);
  for (GameObject* child : obj.transform().children()) walk(*child, n.min, n.max, n.units);
}

// Linear probing: gives the object's slot, or the free slot where it would go. The mask needs a
// power-of-two size, and the search needs a free slot to end on; reindex provides both.
size_t UiLayout::slot_of(const GameObject* obj) const {
  const size_t mask = slots_.size() - 1;
  const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(obj)) * 0x9E3779B97F4A7C15ull;
  size_t i = size_t(h >> 32) & mask;
  while (slots_[i] != 0 && nodes_[slots_[i] - 1].object != obj) i = (i + 1) & mask;
  return i;
}

// Written over last layout's nodes in place; the index holds while every node is the same object.
void UiLayout::add(const UiNode& n) {
  if (count_ < nodes_.size()) {
    same_objects_ = same_objects_ && nodes_[count_].object == n.object;
    nodes_[count_] = n;
  } else {
    same_objects_ = false;
    nodes_.push_back(n);
  }
  ++count_;
}

void UiLayout::reindex() {
  // For 10 nodes, 40 rounds up to 64 slots. A table over four times the wanted size is cut down,
  // so smaller changes reuse it.
  const size_t want = std::bit_ceil(std::max<size_t>(nodes_.size() * 4, 16));  // at most a quarter full
  if (slots_.size() < want || slots_.size() > want * 4)
    slots_.assign(want, 0u);
  else
    std::fill(slots_.begin(), slots_.end(), 0u);
  // Stored as index plus one, because 0 marks a free slot.
  for (size_t k = 0; k < nodes_.size(); ++k) slots_[slot_of(nodes_[k].object)] = uint32_t(k + 1);
}

const UiNode* UiLayout::find(const GameObject* obj) const {
  // Before the first index exists there is no slot to probe, and the mask would wrap around.
  if (slots_.empty()) return nullptr;
  const uint32_t at = slots_[slot_of(obj)];
  return at == 0 ? nullptr : &nodes_[at - 1];
}

}  // namespace engine
