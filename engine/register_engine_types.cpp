#include "engine/register_engine_types.h"

#include "engine/data/type_registry.h"

namespace engine {

void register_engine_types(Registry& /*registry*/) {}

}  // namespace engine
