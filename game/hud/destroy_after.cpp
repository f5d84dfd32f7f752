/*
 * Books the object's destruction with the world at start, passing the whole-second field on as a
 * float.
 */
#include "game/hud/destroy_after.h"

#include "engine/core/world.h"

namespace game {

void destroy_after::start() {
  world().destroy(game_object(), float(destroy_time));
}

void destroy_after::describe(engine::TypeInfo<destroy_after>& t) {
  t.field("destroy_time", &destroy_after::destroy_time);
}

}  // namespace game
