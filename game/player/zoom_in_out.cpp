#include "game/player/zoom_in_out.h"

#include "engine/core/world.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/graphics.h"
#include "game/player/gun.h"

namespace game {

void ZoomInOut::update() {
  auto* b = engine::ComponentRef<engine::Button>(guiBtn).get();
  if (!b) return;
  const bool pressed = b->is_pressed();
  if (pressed && !was_pressed_) show(imgActive);
  if (!pressed && was_pressed_) {
    show(imgSimple);
    if (btnType == zoomOut && Gun::IndexZoom > 0) --Gun::IndexZoom;
    if (btnType == zoomIn && Gun::IndexZoom <= 2) ++Gun::IndexZoom;
  }
  was_pressed_ = pressed;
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
