/*
 * Carries out what blasts have in common: it hands tagged objects to a callback with their
 * distance band, places a timed effect copy and restarts the camera shake. The functions share no
 * state and can be called in any order.
 */
#include "game/player/blast_effects.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/common/names.h"

namespace game {

void for_each_in_bands(engine::World& world, std::string_view tag, engine::vec3 centre, float close,
                       float far, const std::function<void(engine::GameObject&, blast_band)>& hit) {
  // Objects outside both radii are passed on as well, so the callback has to check the band it
  // receives.
  for (engine::GameObject* victim : world.find_all_with_tag(tag))
    hit(*victim, band_of(distance_between(*victim, centre), close, far));
}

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
  // Switching off first gives a shake that is already enabled a fresh switch-on.
  shake->set_enabled(false);
  shake->set_enabled(true);
}

}  // namespace game
