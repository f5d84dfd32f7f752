/*
 * Rolls a number on a text widget from the figure last shown to a new target, in unscaled time.
 * count_to sets up the roll and writes its first figure, update interpolates until the duration is
 * over, and show_count picks between a roll and a plain write.
 */
#include "game/hud/count_up_text.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/common/ui_access.h"

namespace game {

void count_up_text::count_to(int value) {
  // A call in the middle of a roll carries on from the figure on screen.
  from_ = shown;
  target = value;
  elapsed_ = 0;
  counting = true;
  // The roll's first figure is on the widget at once, so the frame that shows the panel never draws
  // whatever the widget held before.
  write(int(std::lround(from_)));
  // With no duration the roll ends within this call, message included.
  if (duration <= 0) update();
}

void count_up_text::update() {
  if (!counting) return;
  elapsed_ += world().time().unscaled_delta_time;
  // With a duration of 1.2 and 0.3 elapsed, t is 0.25, so a roll from 0 to 200 shows 50.
  const float t = duration > 0 ? std::min(elapsed_ / duration, 1.f) : 1.f;
  shown = from_ + (float(target) - from_) * t;
  if (t < 1.f) {
    write(int(std::lround(shown)));
    return;
  }
  counting = false;
  shown = float(target);
  // Writes the integer itself, because a float cannot hold every whole number above 16777216.
  write(target);
  if (effect_completed_msg) send_to_tag(world(), names::tag::ingamegui, names::msg::success_effect_completed);
}

void count_up_text::write(int value) {
  set_text(game_object(), std::to_string(value));
}

void show_count(const engine::ObjectRef& widget, int value) {
  engine::GameObject* o = widget.get();
  if (!o) return;
  if (auto* counter = o->get_component<count_up_text>())
    counter->count_to(value);
  else
    set_text(widget, std::to_string(value));
}

void count_up_text::describe(engine::TypeInfo<count_up_text>& t) {
  t.field("duration", &count_up_text::duration)
      .field("effect_completed_msg", &count_up_text::effect_completed_msg)
      .field("target", &count_up_text::target)
      .field("shown", &count_up_text::shown)
      .field("counting", &count_up_text::counting)
      .operation("count_to", &count_up_text::count_to);
}

}  // namespace game
