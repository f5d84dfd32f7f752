#pragma once
// Lays out UI trees: every active object under a root canvas gets a screen rectangle. Nodes come out in
// draw order (canvases by sort order, then each tree parents first, siblings in order), so the last node
// under a point is the top-most one.
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/widgets/ui_types.h"

namespace engine {

struct UiNode {
  GameObject* object = nullptr;
  vec2 min{0}, max{0};  // screen pixels, origin bottom-left, y up (as touches are)
  vec2 units{1};        // screen pixels per canvas unit for this node's children
  vec2 parent_units{1};
  bool contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class UiLayout {
 public:
  explicit UiLayout(const UiTypes& types) : types_(types) {}
  // `canvases` in draw order; canvases nested in another canvas are laid out as part of it.
  void build(const std::vector<Canvas*>& canvases, vec2 screen);
  const std::vector<UiNode>& nodes() const { return nodes_; }
  const UiNode* find(const GameObject* obj) const;

 private:
  void walk(GameObject& obj, vec2 pmin, vec2 pmax, vec2 punits);
  void add(const UiNode& n);
  void reindex();
  size_t slot_of(const GameObject* obj) const;
  void place_slider_parts(const Slider& s) const;

  const UiTypes& types_;
  std::vector<UiNode> nodes_;
  size_t count_ = 0;          // nodes written by the layout under way
  bool same_objects_ = true;  // so far each of them is the object last layout had there
  // Open-addressed index from object to node: node index + 1, 0 for a free slot. The layout runs twice
  // a frame and the UI rarely changes shape, so the index is rebuilt only when the objects laid out (or
  // their order) changed.
  std::vector<uint32_t> slots_;
};

// The rectangle of one object inside its parent's rectangle (both screen pixels, y up), with `units`
// screen pixels per canvas unit. Objects without a RectTransform (`rt` null) fill their parent.
UiNode place_rect(GameObject& obj, const RectTransform* rt, vec2 pmin, vec2 pmax, vec2 punits);

}  // namespace engine
