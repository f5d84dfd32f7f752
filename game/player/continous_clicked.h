#pragma once
// The fire button: shoots every frame while held (the gun's fire rate limits the shots).
#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/data/type_registry.h"

namespace game {

class FPSInputController;

class continous_clicked : public engine::Component {
 public:
  void start();
  void update();
  static void describe(engine::TypeInfo<continous_clicked>& t);

 private:
  engine::ComponentRef<FPSInputController> controller_;
  bool missing_logged_ = false;
};

}  // namespace game
