#pragma once
// On the player: forwards fire and zoom to the gun hand (fire first brings a ducked player up), and
// toggles zoom when the slider crosses 0.05.
#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/data/type_registry.h"

namespace game {

class GunHanddle;

class FPSInputController : public engine::Component {
 public:
  engine::ObjectRef zoom_slider;
  bool called = false;

  void start();
  void update();
  void shoot_pressed();
  void zoom_pressed();
  GunHanddle* gunHanddle() const;

  static void describe(engine::TypeInfo<FPSInputController>& t);

 private:
  engine::ComponentRef<GunHanddle> gun_handdle_;
};

}  // namespace game
