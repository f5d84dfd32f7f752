#pragma once
// The plain targeted bullet: flies straight to its point and damages one target tagged "enemy".
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class simple_bullet_mover : public engine::Component {
 public:
  float speed_of_bullet = 1000;
  engine::vec3 final_target{0};
  engine::ObjectRef final_gb;
  float bullet_damage_value = 10;

  void update();
  void set_final_target(engine::vec3 v);
  void set_final_gb(engine::ObjectRef g);

  static void describe(engine::TypeInfo<simple_bullet_mover>& t);
};

}  // namespace game
