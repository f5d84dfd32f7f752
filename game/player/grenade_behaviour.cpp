/*
 * Spawns a grenade from the template with a pose chosen in order of preference: the set throwing
 * position, then the main camera, then the world origin without rotation. The grenade does its own
 * flying and exploding; this code just bounds its life.
 */
#include "game/player/grenade_behaviour.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/common/names.h"

namespace game {

namespace {
// Thrown from the camera, the grenade starts clear of the gunship's own body.
constexpr float kCameraThrowAhead = 1.5f;
}  // namespace

void GrenadeBehaviour::ThrowingGrenade() {
  engine::GameObject* tpl = grenadePrefab.get();
  if (!tpl) {
    log("grenade template missing");
    return;
  }
  engine::vec3 pos{0};
  engine::quat rot = engine::quat_identity;
  if (engine::GameObject* from = grenadeThrowingPosition.get()) {
    pos = from->transform().position();
    rot = from->transform().rotation();
  } else if (engine::GameObject* cam = world().find_with_tag(names::tag::MainCamera)) {
    rot = cam->transform().rotation();
    pos = cam->transform().position() + cam->transform().forward() * kCameraThrowAhead;
  }
  // The removal after 5 s is scheduled at the throw, so a fuse must be shorter than that or the
  // grenade vanishes without going off.
  world().destroy(world().instantiate(*tpl, pos, rot), kGrenadeLifetime);
}

void GrenadeBehaviour::describe(engine::TypeInfo<GrenadeBehaviour>& t) {
  t.field("grenadeThrowingPosition", &GrenadeBehaviour::grenadeThrowingPosition)
      .field("grenadePrefab", &GrenadeBehaviour::grenadePrefab)
      .operation("ThrowingGrenade", &GrenadeBehaviour::ThrowingGrenade);
}

}  // namespace game
