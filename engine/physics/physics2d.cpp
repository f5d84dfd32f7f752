/*
 * Keeps boxes in slots and finds overlaps by testing pairs of slots in step(). Each step collects
 * the overlapping pairs in `current_`, merges them with `pairs_` from the step before to fill
 * `events_`, then swaps the two lists. Setters only change the stored box, so they show up in
 * events at the next step(), while distance() reads the stored boxes at once.
 */
#include "engine/physics/physics2d.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine {
namespace {

// Signed gap on each axis, negative where the boxes overlap. Centres 0 and 3 with sizes 2 and 2
// give 3 - 2 = 1. A negative size counts by its magnitude.
glm::vec2 gaps(const Box2DDesc& a, const Box2DDesc& b) {
  return glm::abs(a.center - b.center) - (glm::abs(a.size) + glm::abs(b.size)) * 0.5f;
}

// Whether two boxes report their overlap at all.
bool pairable(const Box2DDesc& a, const Box2DDesc& b) {
  return a.enabled && b.enabled && (a.has_body || b.has_body);
}

}  // namespace

Physics2D::Box* Physics2D::find(Box2DId id) {
  return boxes_.find(id.index, id.generation);
}
const Physics2D::Box* Physics2D::find(Box2DId id) const {
  return const_cast<Physics2D*>(this)->find(id);
}

Box2DId Physics2D::add_box(const Box2DDesc& desc) {
  return id_of(boxes_.insert({desc}));
}

void Physics2D::remove_box(Box2DId id) {
  if (find(id)) boxes_.erase(id.index);
}

bool Physics2D::contains(Box2DId id) const {
  return find(id) != nullptr;
}

void Physics2D::set_center(Box2DId id, glm::vec2 c) {
  if (Box* b = find(id)) b->desc.center = c;
}
void Physics2D::set_size(Box2DId id, glm::vec2 s) {
  if (Box* b = find(id)) b->desc.size = s;
}
void Physics2D::set_trigger(Box2DId id, bool t) {
  if (Box* b = find(id)) b->desc.is_trigger = t;
}
void Physics2D::set_has_body(Box2DId id, bool h) {
  if (Box* b = find(id)) b->desc.has_body = h;
}
void Physics2D::set_enabled(Box2DId id, bool e) {
  if (Box* b = find(id)) b->desc.enabled = e;
}
glm::vec2 Physics2D::center(Box2DId id) const {
  const Box* b = find(id);
  return b ? b->desc.center : glm::vec2(0.0f);
}
glm::vec2 Physics2D::size(Box2DId id) const {
  const Box* b = find(id);
  return b ? b->desc.size : glm::vec2(0.0f);
}

std::optional<float> Physics2D::distance(Box2DId a, Box2DId b) const {
  const Box* ba = find(a);
  const Box* bb = find(b);
  if (!ba || !bb) return std::nullopt;
  const glm::vec2 g = gaps(ba->desc, bb->desc);
  // Gaps (-0.5, -0.2) give -0.2. Apart, only positive gaps count: (3, 4) gives 5 and (3, -1) gives
  // 3.
  if (g.x < 0.0f && g.y < 0.0f) return std::max(g.x, g.y);
  return glm::length(glm::max(g, glm::vec2(0.0f)));
}

// Reads both user values from the slots, so both boxes must still be alive.
void Physics2D::emit(const Pair& p, ContactPhase phase) {
  events_.push_back({p.kind, phase, boxes_[p.a.index].desc.user, boxes_[p.b.index].desc.user, p.a, p.b});
}

void Physics2D::step() {
  current_.clear();
  const auto n = static_cast<uint32_t>(boxes_.slot_count());
  for (uint32_t i = 0; i < n; ++i) {
    const Box& a = boxes_[i];
    if (!boxes_.alive(i) || !a.desc.enabled) continue;
    // Starting after i lists a pair once, lower slot first, and in the order the merge below
    // relies on.
    for (uint32_t j = i + 1; j < n; ++j) {
      const Box& b = boxes_[j];
      if (!boxes_.alive(j) || !pairable(a.desc, b.desc)) continue;
      const glm::vec2 g = gaps(a.desc, b.desc);
      // The negated test also treats a NaN gap as no overlap.
      if (!(g.x < 0.0f && g.y < 0.0f)) continue;
      const ContactKind kind =
          a.desc.is_trigger || b.desc.is_trigger ? ContactKind::trigger : ContactKind::collision;
      current_.push_back({id_of(i), id_of(j), kind});
    }
  }
  // Both lists come out ordered by (a, b) index, so one merge finds what began and what ended.
  auto less = [](const Pair& x, const Pair& y) { return std::tie(x.a, x.b) < std::tie(y.a, y.b); };
  events_.clear();
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < current_.size()) {
    if (j == current_.size() || (i < pairs_.size() && less(pairs_[i], current_[j]))) {
      const Box* a = find(pairs_[i].a);
      const Box* b = find(pairs_[i].b);
      if (a && b && pairable(a->desc, b->desc)) emit(pairs_[i], ContactPhase::exit);
      ++i;
    } else if (i == pairs_.size() || less(current_[j], pairs_[i])) {
      emit(current_[j++], ContactPhase::enter);
    } else {
      // Sends the new pair rather than the old one, so a trigger flag changed during the overlap
      // shows in the event's kind.
      emit(current_[j], ContactPhase::stay);
      ++i;
      ++j;
    }
  }
  std::swap(pairs_, current_);
}

}  // namespace engine
