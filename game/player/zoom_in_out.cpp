#include "game/player/zoom_in_out.h"

#include "engine/core/world.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/graphics.h"
#include "game/player/gun.h"
#include "game/player/gun_handdle.h"

namespace game {

void ZoomInOut::start() {
  // The button's click, not a polled press: a click that starts and ends inside one frame still steps.
  auto* b = engine::ComponentRef<engine::Button>(guiBtn).get();
  if (!b) return;
  const engine::ComponentRef<ZoomInOut> self(game_object().ref());
  b->click_listeners.push_back([self] {
    if (ZoomInOut* z = self.get()) z->step(z->btnType == zoomIn ? 1 : -1);
  });
}

void ZoomInOut::update() {
  auto* b = engine::ComponentRef<engine::Button>(guiBtn).get();
  if (!b) return;
  const bool pressed = b->held_or_tapped();  // a tap inside one frame still lights the button
  if (pressed && !was_pressed_) show(imgActive);
  if (!pressed && was_pressed_) show(imgSimple);
  was_pressed_ = pressed;
}

void ZoomInOut::step(int direction) {
  // Through the gun hand, so a step stays inside the gun's list of views; "+" while not zoomed zooms
  // in and "-" on the widest step zooms out, so every press shows.
  GunHanddle* hand = world().find_object_of_type<GunHanddle>();
  if (!hand || !hand->CurrentGun()) return;
  if (direction > 0 && !Gun::Zooming)
    hand->Zoom();
  else if (direction < 0 && Gun::Zooming && Gun::IndexZoom == 0)
    hand->Zoom();
  else
    hand->ZoomAdjust(direction);
}

void ZoomInOut::show(const std::string& texture) {
  if (engine::GameObject* obj = guiBtn.get())
    if (auto* img = obj->get_component<engine::Image>()) img->sprite = texture;
}

void ZoomInOut::describe(engine::TypeInfo<ZoomInOut>& t) {
  using Z = ZoomInOut;
  t.field("guiBtn", &Z::guiBtn)
      .field("imgActive", &Z::imgActive)
      .field("imgSimple", &Z::imgSimple)
      .field("btnType", &Z::btnType);
}

}  // namespace game
