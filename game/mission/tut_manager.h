#pragma once
// The tutorial's helper on the object tagged "tut_manager": remembers the camera at mission start and
// switches the on-screen help off when asked.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace game {

class tut_manager : public engine::Component {
 public:
  bool should_show_help = false;
  engine::ObjectRef main_camera_obj;

  void custom_start();
  void stop_help();

  static void describe(engine::TypeInfo<tut_manager>& t);
};

}  // namespace game
