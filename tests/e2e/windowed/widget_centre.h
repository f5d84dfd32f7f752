#pragma once
// Where a click on a widget lands: the window pixel (y down) of the widget's middle as the latest UI
// layout placed it.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/app/app.h"
#include "engine/ui/widgets/ui_system.h"

namespace e2e {

// Nothing when the widget is missing, not laid out, or (with `shown_only`) hidden.
inline std::optional<glm::ivec2> centre_of(engine::App& app, const std::string& name,
                                           bool shown_only = false) {
  engine::GameObject* o = app.world().find(name);
  auto* ui = app.world().find_system<engine::UiSystem>();
  if (!o || !ui || (shown_only && !o->active_in_hierarchy())) return std::nullopt;
  const engine::UiNode* node = ui->layout().find(o);
  if (!node) return std::nullopt;
  const engine::vec2 c = (node->min + node->max) * 0.5f;
  return glm::ivec2(int(c.x), ui->screen_size().y - int(c.y));
}

}  // namespace e2e
