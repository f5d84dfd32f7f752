/*
 * Hides the mesh in `awake`, before `start` detaches the object (unless it is a boat's) and books
 * `enable_mesh` 0.03 seconds later by message name. An object without a MeshRenderer still gets
 * detached, but has nothing to hide or show.
 */
#include "game/hud/enable_after.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_components.h"
#include "game/common/names.h"

namespace game {

namespace {
constexpr float kHiddenSeconds = 0.03f;
}

void enable_after::awake() {
  if (auto* mesh = game_object().get_component<engine::MeshRenderer>()) mesh->set_enabled(false);
}

void enable_after::start() {
  if (!is_boat) transform().set_parent(nullptr);
  invoke(names::msg::enable_mesh, kHiddenSeconds);
}

void enable_after::enable_mesh() {
  if (auto* mesh = game_object().get_component<engine::MeshRenderer>()) mesh->set_enabled(true);
}

void enable_after::describe(engine::TypeInfo<enable_after>& t) {
  t.field("is_boat", &enable_after::is_boat).operation("enable_mesh", &enable_after::enable_mesh);
}

}  // namespace game
