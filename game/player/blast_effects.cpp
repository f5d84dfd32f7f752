#include "game/player/blast_effects.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/common/names.h"

namespace game {

void spawn_effect(engine::World& world, const engine::ObjectRef& effect, engine::vec3 position,
                  const engine::quat& rotation, float lifetime) {
  engine::GameObject* tpl = effect.get();
  if (!tpl) return;
  world.destroy(world.instantiate(*tpl, position, rotation), lifetime);
}

void shake_main_camera(engine::World& world) {
  engine::GameObject* cam = world.find_with_tag(names::tag::MainCamera);
  engine::Component* shake = cam ? cam->get_component(names::type::CameraShake) : nullptr;
  if (!shake) return;
  shake->set_enabled(false);
  shake->set_enabled(true);
}

}  // namespace game
