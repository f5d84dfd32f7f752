#include "game/hud/curve_move.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/widgets/canvas.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"

namespace game {

namespace {
constexpr float kMoveFrozenThreshold = 0.1f;
constexpr float kMoveFrozenIncrement = 0.025f;

// A panel's place is its rectangle's anchored position (canvas units); any other object's is its local
// position. The offset runs along the object's own axes.
engine::vec3 place_of(const engine::Component& c) {
  if (const auto* rt = c.game_object().get_component<engine::RectTransform>())
    return {rt->anchored_position.x, rt->anchored_position.y, c.transform().local_position().z};
  return c.transform().local_position();
}

void set_place(const engine::Component& c, engine::vec3 p) {
  if (auto* rt = c.game_object().get_component<engine::RectTransform>()) {
    rt->anchored_position = {p.x, p.y};
    const engine::vec3 l = c.transform().local_position();
    if (l.z != p.z) c.transform().set_local_position({l.x, l.y, p.z});
    return;
  }
  c.transform().set_local_position(p);
}

void slide_out(const engine::Component& c, engine::vec3 distance) {
  set_place(c, place_of(c) + c.transform().local_rotation() * distance);
}

void blend_place(const engine::Component& c, engine::vec3 target, float f) {
  set_place(c, engine::lerp(place_of(c), target, f));
}
}  // namespace

void curveMove::awake() {
  targetToReach = place_of(*this);
}

void curveMove::on_enable() {
  // A panel that slides in is set as it is enabled, the first time too: opened during a frame, it is
  // drawn at the end of that frame, before any start hook.
  if (shows_on_enable() || take_first_showing()) show_up();
}

void curveMove::start() {
  if (take_first_showing()) show_up();
}

void curveMove::show_up() {
  begin_showing();
  if (QuickSlideOnEnable) {
    slide_out(*this, quickSlideDistance);
    incrementStep = 0;
  }
}

void curveMove::update() {
  advance(world().time(), kMoveFrozenThreshold, kMoveFrozenIncrement, speed,
          [&](float f) { blend_place(*this, targetToReach, f); });
  if (once || !reached(0.4f)) return;
  reveal_at(0.4f);
  if (effect_completed_msg) send_to_tag(world(), names::tag::ingamegui, names::msg::success_effect_completed);
}

void curveMove::describe(engine::TypeInfo<curveMove>& t) {
  describe_curve_popup(t);
  t.field("effect_completed_msg", &curveMove::effect_completed_msg);
}

void curve_move_disable::on_enable() {
  if (shows_on_enable() || take_first_showing()) show_up();
}

void curve_move_disable::start() {
  if (take_first_showing()) show_up();
}

void curve_move_disable::show_up() {
  begin_showing();
  targetToReach = place_of(*this);
  if (QuickSlideOnEnable) {
    slide_out(*this, quickSlideDistance);
    incrementStep = 0;
  }
}

void curve_move_disable::update() {
  advance(world().time(), kMoveFrozenThreshold, kMoveFrozenIncrement, speed,
          [&](float f) { blend_place(*this, targetToReach, f); });
  if (reached(1) || place_of(*this) == targetToReach) game_object().set_active(false);
}

void curve_move_disable::describe(engine::TypeInfo<curve_move_disable>& t) {
  describe_curve_popup(t);
}

}  // namespace game
