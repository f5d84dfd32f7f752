/*
 * Finds the player by tag once, in start, and eases the object's rotation toward them on each
 * update; while there is no player the rotation is left alone.
 */
#include "game/hud/look_at_player.h"

#include <glm/geometric.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/common/names.h"

namespace game {

namespace {
constexpr float kTurnFactor = 0.1f;
}

void look_at_player::start() {
  player = engine::ObjectRef(world().find_with_tag(names::tag::Player));
}

void look_at_player::update() {
  const engine::GameObject* p = player.get();
  if (!p) return;
  engine::Transform& t = transform();
  const engine::vec3 to = p->transform().position() - t.position();
  if (glm::dot(to, to) < 1e-8f) return;  // standing on the player: no direction to face
  // The factor applies to the angle still left, so with a player standing still a gap of 90
  // degrees becomes 81, then 72.9.
  t.set_rotation(engine::slerp(t.rotation(), engine::look_rotation(to), kTurnFactor));
}

void look_at_player::describe(engine::TypeInfo<look_at_player>& t) {
  t.field("player", &look_at_player::player);
}

}  // namespace game
