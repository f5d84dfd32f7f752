#pragma once
// Small finishing touches on a freshly built environment: a turning sky, no shadows or mesh colliders,
// and bullet-blocking tags on level geometry.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class sky_box_rotation : public engine::Component {
 public:
  float speed = 1;
  void update();
  static void describe(engine::TypeInfo<sky_box_rotation>& t) { t.field("speed", &sky_box_rotation::speed); }
};

class env_component_toner : public engine::Component {
 public:
  void start();
};

class AutoBlockerTag : public engine::Component {
 public:
  void start();
};

}  // namespace game
