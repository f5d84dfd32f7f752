#pragma once
// Spins its object about one axis (the machine gun's barrel).
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class rotate : public engine::Component {
 public:
  std::string rotate_along = "y";
  float speed = 10;
  void update();
  static void describe(engine::TypeInfo<rotate>& t);
};

}  // namespace game
