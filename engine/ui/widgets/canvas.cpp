/*
 * Turns a screen size into a pixel scale, tells the UI system when a canvas is enabled or
 * disabled, and binds the fields of both components for the type registry.
 */
#include "engine/ui/widgets/canvas.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/widgets/ui_system.h"

namespace engine {

float Canvas::scale_for(vec2 screen) const {
  // Holds each reference side at 1 or more, so a zero resolution cannot divide by zero.
  const vec2 ref = glm::max(reference_resolution, vec2(1));
  const float m = clamp01(match_width_or_height);
  const float log_w = std::log2(screen.x / ref.x);
  const float log_h = std::log2(screen.y / ref.y);
  // A blend of logarithms is a weighted geometric mean: 2560x720 against 1280x720 gives logs 1 and
  // 0, so a match of 0.5 scales by 2^0.5, about 1.41.
  return std::exp2(log_w + (log_h - log_w) * m);
}

void Canvas::on_enable() {
  if (auto* ui = world().find_system<UiSystem>()) ui->canvas_enabled(*this);
}

void Canvas::on_disable() {
  if (auto* ui = world().find_system<UiSystem>()) ui->canvas_disabled(*this);
}

void Canvas::describe(TypeInfo<Canvas>& t) {
  t.field("reference_resolution", &Canvas::reference_resolution)
      .field("sort_order", &Canvas::sort_order)
      .field("match_width_or_height", &Canvas::match_width_or_height);
}

void RectTransform::describe(TypeInfo<RectTransform>& t) {
  t.field("anchor_min", &RectTransform::anchor_min)
      .field("anchor_max", &RectTransform::anchor_max)
      .field("pivot", &RectTransform::pivot)
      .field("anchored_position", &RectTransform::anchored_position)
      .field("size_delta", &RectTransform::size_delta);
}

}  // namespace engine
