/*
 * Finds the player's input controller at start and asks it for a shot on each update in which this
 * object's button is held or tapped. The controller decides what the request leads to.
 */
#include "game/player/continous_clicked.h"

#include "engine/core/world.h"
#include "engine/ui/widgets/button.h"
#include "game/common/names.h"
#include "game/player/fps_input_controller.h"

namespace game {

void continous_clicked::start() {
  engine::GameObject* player = world().find_with_tag(names::tag::Player);
  if (!player) {
    log("Player object is not found");
    return;
  }
  // A player without the controller passes silently here and is reported at the first press.
  controller_ = player->get_component<FPSInputController>();
}

void continous_clicked::update() {
  auto* button = game_object().get_component<engine::Button>();
  // A tap shorter than a frame still fires once.
  if (!button || !button->held_or_tapped()) return;
  if (FPSInputController* c = controller_.get()) {
    c->shoot_pressed();
  } else if (!missing_logged_) {
    // The flag keeps a held button from logging this on every frame.
    log("FPSInputController.cs is not found on player");
    missing_logged_ = true;
  }
}

void continous_clicked::describe(engine::TypeInfo<continous_clicked>&) {}

}  // namespace game
