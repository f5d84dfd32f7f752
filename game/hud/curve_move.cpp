#include "game/hud/curve_move.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"

namespace game {

namespace {
constexpr float kMoveFrozenThreshold = 0.1f;
constexpr float kMoveFrozenIncrement = 0.025f;

// Offsets along the object's own axes, in its parent's units (canvas units for a panel).
void slide_out(engine::Transform& t, engine::vec3 distance) {
  t.set_local_position(t.local_position() + t.local_rotation() * distance);
}
}  // namespace

void curveMove::awake() {
  targetToReach = transform().local_position();
}

void curveMove::on_enable() {
  if (!first_time) show_up();
}

void curveMove::start() {
  if (!first_time) return;
  first_time = false;
  show_up();
}

void curveMove::show_up() {
  begin_showing();
  if (QuickSlideOnEnable) {
    slide_out(transform(), quickSlideDistance);
    incrementStep = 0;
  }
}

void curveMove::update() {
  engine::Transform& t = transform();
  advance(world().time(), kMoveFrozenThreshold, kMoveFrozenIncrement, speed,
          [&](float f) { t.set_local_position(engine::lerp(t.local_position(), targetToReach, f)); });
  if (once || !reached(0.4f)) return;
  reveal_at(0.4f);
  if (effect_completed_msg) send_to_tag(world(), names::tag::ingamegui, names::msg::success_effect_completed);
}

void curveMove::describe(engine::TypeInfo<curveMove>& t) {
  describe_curve_popup(t);
  t.field("effect_completed_msg", &curveMove::effect_completed_msg);
}

void curve_move_disable::on_enable() {
  if (!first_time) show_up();
}

void curve_move_disable::start() {
  if (!first_time) return;
  first_time = false;
  show_up();
}

void curve_move_disable::show_up() {
  begin_showing();
  targetToReach = transform().local_position();
  if (QuickSlideOnEnable) {
    slide_out(transform(), quickSlideDistance);
    incrementStep = 0;
  }
}

void curve_move_disable::update() {
  engine::Transform& t = transform();
  advance(world().time(), kMoveFrozenThreshold, kMoveFrozenIncrement, speed,
          [&](float f) { t.set_local_position(engine::lerp(t.local_position(), targetToReach, f)); });
  if (reached(1) || t.local_position() == targetToReach) game_object().set_active(false);
}

void curve_move_disable::describe(engine::TypeInfo<curve_move_disable>& t) {
  describe_curve_popup(t);
}

}  // namespace game
