#include "game/player/fps_input_controller.h"

#include "engine/core/world.h"
#include "engine/ui/widgets/slider.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/hud/in_game_gui.h"
#include "game/player/duck_manager.h"
#include "game/player/gun_handdle.h"

namespace game {

void FPSInputController::start() {
  gun_handdle_ = game_object().get_component<GunHanddle>();
}

GunHanddle* FPSInputController::gunHanddle() const {
  return gun_handdle_.get() ? gun_handdle_.get() : game_object().get_component<GunHanddle>();
}

void FPSInputController::update() {
  if (InGameGUI::Mode != 0) return;
  auto* slider = engine::ComponentRef<engine::Slider>(zoom_slider).get();
  if (!slider) return;
  if ((slider->value >= 0.05f && !called) || (slider->value <= 0.05f && called)) {
    zoom_pressed();
    send_to_tag(world(), names::tag::fade, names::msg::fade_in);
    called = !called;
  }
}

void FPSInputController::shoot_pressed() {
  // A player in cover comes up to shoot: the trigger raises him, and the gun fires once he is up, so
  // the cover that keeps enemy fire off him never doubles as a firing position.
  if (DuckManager* ducker = game_object().get_component<DuckManager>(); ducker && ducker->isDucking) {
    if (ducker->in_cover()) ducker->DuckBehavior();
    return;
  }
  if (GunHanddle* h = gunHanddle()) h->Shoot();
}

void FPSInputController::zoom_pressed() {
  if (GunHanddle* h = gunHanddle()) h->Zoom();
}

void FPSInputController::describe(engine::TypeInfo<FPSInputController>& t) {
  using F = FPSInputController;
  t.field("zoom_slider", &F::zoom_slider)
      .field("called", &F::called)
      .operation("shoot_pressed", &F::shoot_pressed)
      .operation("zoom_pressed", &F::zoom_pressed);
}

}  // namespace game
