#pragma once
// The root of a UI tree and the anchored rectangles under it. Canvas units are reference pixels
// (1280x720 by default) with y up; the canvas scales them to the screen.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/type_registry.h"

namespace engine {

class Canvas final : public Component {
 public:
  vec2 reference_resolution{1280, 720};
  int sort_order = 0;  // higher draws later and takes touches first
  // 0 scales by width only, 1 by height only; between, a logarithmic blend of both.
  float match_width_or_height = 0.5f;

  // Screen pixels per canvas unit for a screen of this size.
  float scale_for(vec2 screen) const;

  void on_enable();
  void on_disable();
  static void describe(TypeInfo<Canvas>& t);
};

class RectTransform final : public Component {
 public:
  vec2 anchor_min{0.5f, 0.5f};  // fractions of the parent's rectangle
  vec2 anchor_max{0.5f, 0.5f};
  vec2 pivot{0.5f, 0.5f};        // fraction of this rectangle that sits at the anchored position
  vec2 anchored_position{0, 0};  // canvas units from the anchors' reference point to the pivot
  vec2 size_delta{100, 100};     // canvas units added to the span between the anchors

  static void describe(TypeInfo<RectTransform>& t);
};

}  // namespace engine
