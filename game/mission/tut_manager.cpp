/*
 * Finds the camera when custom_start arrives from game_starter, and on stop_help clears the help
 * flag and deactivates its own object.
 */
#include "game/mission/tut_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/common/names.h"

namespace game {

void tut_manager::custom_start() {
  // Looked up once per message, so a camera tagged later is not picked up.
  main_camera_obj = world().find_with_tag(names::tag::MainCamera);
}

void tut_manager::stop_help() {
  should_show_help = false;
  game_object().set_active(false);
}

void tut_manager::describe(engine::TypeInfo<tut_manager>& t) {
  using S = tut_manager;
  t.field("should_show_help", &S::should_show_help)
      .field("main_camera_obj", &S::main_camera_obj)
      .operation("custom_start", &S::custom_start)
      .operation("stop_help", &S::stop_help);
}

}  // namespace game
