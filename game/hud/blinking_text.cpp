/*
 * Switches the Text on its own object on and off from a timer of unscaled time, starting hidden.
 */
#include "game/hud/blinking_text.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/widgets/graphics.h"

namespace game {

void BlinkingText::start() {
  show_text(false);
}

void BlinkingText::update() {
  timer += world().time().unscaled_delta_time;
  // Tested before the half second, which it would also satisfy. The remainder is dropped: 1.02
  // restarts at 0, not 0.02.
  if (timer >= 1) {
    show_text(false);
    timer = 0;
  } else if (timer >= 0.5f) {
    show_text(true);
  }
}

void BlinkingText::show_text(bool on) {
  if (auto* text = game_object().get_component<engine::Text>()) text->set_enabled(on);
}

void BlinkingText::describe(engine::TypeInfo<BlinkingText>& t) {
  t.field("timer", &BlinkingText::timer);
}

}  // namespace game
