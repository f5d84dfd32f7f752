/*
 * Two message receivers: one cross-fades a named clip on the Animation it looked up in `awake`,
 * the other animates the alpha of a renderer's tint. For the second, `fade_out` only takes the
 * colour and sets `fading`; `update` then writes the tint each frame until it clears that flag.
 */
#include "game/hud/fade.h"

#include <algorithm>

#include "engine/anim/animation_components.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "game/common/names.h"

namespace game {

namespace {
constexpr std::string_view kTint = "_TintColor";
constexpr float kAlphaRate = 0.7f;  // alpha per second
constexpr float kStopAlpha = 0.5f;

engine::MeshRenderer* renderer_of(const engine::ObjectRef& ref) {
  engine::GameObject* o = ref.get();
  return o ? o->get_component<engine::MeshRenderer>() : nullptr;
}
}  // namespace

void fade::awake() {
  anim_ = game_object().get_component<engine::Animation>();
}

void fade::fade_in() {
  if (!anim_) {
    log("fade: no animation to play");
    return;
  }
  anim_->cross_fade(anim_name);
}

void fade::describe(engine::TypeInfo<fade>& t) {
  t.field("anim_name", &fade::anim_name).operation(std::string(names::msg::fade_in), &fade::fade_in);
}

void fade_in_out::fade_out() {
  engine::MeshRenderer* r = renderer_of(render_to_fade);
  if (!r) {
    log("fade_in_out: no renderer to fade");
    return;
  }
  color = r->get_color(kTint);
  // Alpha restarts from zero on each call, while red, green and blue stay as the material has
  // them.
  color.a = 0;
  fading = true;
}

void fade_in_out::update() {
  if (!fading) return;
  engine::MeshRenderer* r = renderer_of(render_to_fade);
  if (!r) {
    fading = false;
    return;
  }
  color.a = std::min(1.f, color.a + kAlphaRate * world().time().unscaled_delta_time);
  r->set_color(kTint, color);
  // At 0.7 a second, alpha climbs from 0 to 0.5 in about 0.71 seconds and then stays there.
  if (color.a >= kStopAlpha) fading = false;
}

void fade_in_out::describe(engine::TypeInfo<fade_in_out>& t) {
  using F = fade_in_out;
  t.field("render_to_fade", &F::render_to_fade)
      .field("duration", &F::duration)
      .field("fading", &F::fading)
      .field("color", &F::color)
      .operation(std::string(names::msg::fade_in), &F::fade_in)
      .operation(std::string(names::msg::fade_out), &F::fade_out);
}

}  // namespace game
