/*
 * Hands one registry to the registration function of each engine area in turn, from physics to UI.
 * It keeps no state and adds no types itself, so another area's types need a call here.
 */
#include "engine/register_engine_types.h"

#include "engine/anim/anim_system.h"
#include "engine/audio/audio_system.h"
#include "engine/data/type_registry.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_components.h"
#include "engine/platform/platform_system.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets/ui_system.h"

namespace engine {

void register_engine_types(Registry& registry) {
  register_physics_types(registry);
  register_nav_types(registry);
  register_anim_types(registry);
  register_audio_types(registry);
  register_platform_types(registry);
  register_render_types(registry);
  register_ui_types(registry);
}

}  // namespace engine
