/*
 * Looks the player up in start if none is set, then copies their ground position and heading in
 * late_update.
 */
#include "game/hud/mini_map_follow.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/common/names.h"

namespace game {

void Mini_map_follow::start() {
  if (!player.get()) player = engine::ObjectRef(world().find_with_tag(names::tag::Player));
}

void Mini_map_follow::late_update() {
  const engine::GameObject* p = player.get();
  if (!p) return;
  const engine::vec3 at = p->transform().position();
  engine::Transform& t = transform();
  // Height is kept: with the player at (3, 1, 5), a camera at height 40 goes to (3, 40, 5).
  t.set_position({at.x, t.position().y, at.z});
  t.set_rotation(engine::euler(90, p->transform().euler_angles().y, 0));
}

void Mini_map_follow::describe(engine::TypeInfo<Mini_map_follow>& t) {
  t.field("player", &Mini_map_follow::player);
}

}  // namespace game
