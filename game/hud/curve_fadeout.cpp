/*
 * Fades a picture towards a target alpha each time it is shown, once for raw images and once for
 * ordinary ones. on_enable and start decide whether a showing begins, show_up sets the two end
 * colours, and update blends the widget's present colour towards the target with the factor that
 * advance supplies. Red, green and blue are taken from the widget, so only the alpha moves.
 */
#include "game/hud/curve_fadeout.h"

#include <glm/common.hpp>

#include "engine/core/world.h"
#include "engine/ui/widgets/graphics.h"

namespace game {

namespace {
constexpr float kFadeFrozenIncrement = 0.03f;

template <class Widget>
Widget* widget_of(const engine::ObjectRef& image, engine::GameObject& self) {
  // An empty reference falls back to the component's own object; the result is null when that
  // object lacks the widget.
  engine::GameObject* o = image.get();
  return (o ? o : &self)->get_component<Widget>();
}
}  // namespace

void curve_fadeout::on_enable() {
  // Shown again: from clear to opaque.
  if (shows_on_enable()) show_up(0);
}

void curve_fadeout::start() {
  // The first showing handled here starts half opaque, while one begun in on_enable starts clear.
  if (take_first_showing()) show_up(0.5f);
}

void curve_fadeout::show_up(float start_alpha) {
  begin_showing();
  auto* raw = widget_of<engine::RawImage>(this_image, game_object());
  if (!raw) return;
  const engine::vec4 c = raw->color;
  // Colours run 0 to 1 here, so opaque is alpha 1 (255 would finish the fade in a frame or two).
  initial_color = {c.r, c.g, c.b, start_alpha};
  target_color = {c.r, c.g, c.b, 1};
  // Without this flag the picture is not rewound and fades on from its present colour.
  if (QuickSlideOnEnable) {
    raw->color = initial_color;
    incrementStep = 0;
  }
}

void curve_fadeout::update() {
  auto* raw = widget_of<engine::RawImage>(this_image, game_object());
  if (!raw) return;
  // Each step mixes from the present colour, not from initial_color: a factor of 0.5 applied twice
  // takes alpha 0 to 0.5, then 0.75. The clamp keeps the blend from overshooting the target.
  advance(world().time(), 0.1f, kFadeFrozenIncrement, speed,
          [&](float f) { raw->color = glm::mix(raw->color, target_color, glm::clamp(f, 0.f, 1.f)); });
}

void curve_fadeout::describe(engine::TypeInfo<curve_fadeout>& t) {
  describe_curve_popup(t);
  t.field("initial_color", &curve_fadeout::initial_color)
      .field("target_color", &curve_fadeout::target_color)
      .field("this_image", &curve_fadeout::this_image);
}

void curve_fadeout_image::on_enable() {
  if (shows_on_enable()) show_up();
}

void curve_fadeout_image::start() {
  if (take_first_showing()) show_up();
}

void curve_fadeout_image::show_up() {
  begin_showing();
  auto* image = widget_of<engine::Image>(this_image, game_object());
  if (!image) return;
  const engine::vec4 c = image->color;
  // The two offsets are alphas: the defaults fade from 0.5 to 1, and a final_offset below
  // initial_offset fades out.
  initial_color = {c.r, c.g, c.b, initial_offset};
  target_color = {c.r, c.g, c.b, final_offset};
  if (QuickSlideOnEnable) {
    image->color = initial_color;
    incrementStep = 0;
  }
}

void curve_fadeout_image::update() {
  auto* image = widget_of<engine::Image>(this_image, game_object());
  if (image)
    advance(world().time(), 0.9f, kFadeFrozenIncrement, speed,
            [&](float f) { image->color = glm::mix(image->color, target_color, glm::clamp(f, 0.f, 1.f)); });
  else if (incrementStep < 1)
    incrementStep += speed * world().time().frame_delta;  // nothing to fade, but watchers still see it end
  // Reached with or without an image, so should_disable also works on an object that has nothing
  // to fade.
  if (!reached(1)) return;
  if (should_disable) game_object().set_active(false);
  reveal_at(1);
}

void curve_fadeout_image::describe(engine::TypeInfo<curve_fadeout_image>& t) {
  using C = curve_fadeout_image;
  describe_curve_popup(t);
  t.field("initial_color", &C::initial_color)
      .field("target_color", &C::target_color)
      .field("this_image", &C::this_image)
      .field("initial_offset", &C::initial_offset)
      .field("final_offset", &C::final_offset)
      .field("should_disable", &C::should_disable);
}

}  // namespace game
