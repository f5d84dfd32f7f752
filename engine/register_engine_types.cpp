#include "engine/register_engine_types.h"

#include "engine/data/type_registry.h"
#include "engine/render/render_components.h"

namespace engine {

void register_engine_types(Registry& registry) {
  register_render_types(registry);
}

}  // namespace engine
