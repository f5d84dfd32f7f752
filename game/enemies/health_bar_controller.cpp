/*
 * Shows health as a foreground bar that is scaled and shifted together.
 */
#include "game/enemies/health_bar_controller.h"

#include <algorithm>

#include "engine/core/world.h"

namespace game {

void health_bar_controller::change_health(int h) {
  // Health outside 0 to 100 is clamped. A value of 40 gives scale 0.4 and x = -1.5 * 0.6 = -0.9,
  // so the bar shrinks towards the negative side.
  const float f = std::clamp(float(h) / 100.0f, 0.0f, 1.0f);
  engine::GameObject* fg = fg_object.get();
  if (!fg) return;
  fg->transform().set_local_scale(engine::vec3(f, 1, 1));
  fg->transform().set_local_position(engine::vec3(-1.5f * (1 - f), 0, 0));
}

void health_bar_controller::describe(engine::TypeInfo<health_bar_controller>& t) {
  t.field("fg_object", &health_bar_controller::fg_object)
      .operation("change_health", &health_bar_controller::change_health);
}

}  // namespace game
