#include "game/player/mouse_look.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_system.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_components.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/hud/in_game_gui.h"
#include "game/player/look_helpers.h"

namespace game {

namespace {
float main_fov(const engine::World& w) {
  engine::Camera* cam = engine::Camera::main(w);
  return cam ? cam->field_of_view : 60;
}
}  // namespace

void MouseLook::start() {
  y_min_limit = minimumY;
  y_max_limit = maximumY;
  minimumY = -40;
  maximumY = 40;
  if (engine::GameObject* hud = world().find_with_tag(names::tag::ingamegui))
    gui_script_ = hud->get_component<InGameGUI>();
  sensitivityX = sensitivityY = main_fov(world()) / 600;
  // A mission started without the menu still aims with the player's stored sensitivity.
  if (world().prefs().has_key(names::key::sen_value))
    sensitivity = std::clamp(world().prefs().get_float(names::key::sen_value), 0.1f, 2.0f);
  update_hand_shake(world(), noiseX, noiseY, noisedeltaX, noisedeltaY);
  follow_targets(9 * world().delta_time());
}

bool MouseLook::playing() const {
  if (InGameGUI::Mode != 0) return false;
  engine::Platform* p = engine::find_platform(world());
  const bool phone = p && p->running() != engine::RunningPlatform::desktop;
  return phone || touch_on_desktop;
}

void MouseLook::follow_targets(float turn_fraction) {
  const float ts = world().time().time_scale;
  rotationX += (rotationXtemp - rotationX) / 3 * ts;
  rotationY += (rotationYtemp - rotationY) / 3 * ts;
  rotationX = std::clamp(rotationX, minimumX, maximumX);
  rotationY = std::clamp(rotationY, minimumY, maximumY);
  float yaw = rotationX;
  if (maximumX - minimumX < 360) {
    // The blend turns the short way round; across limits wider than a half circle that can be through
    // the forbidden side, so a long turn is taken a quarter circle at a time the way the limits allow.
    const engine::vec3 f = transform().local_rotation() * engine::vec3_forward;
    const float yaw_now = glm::degrees(std::atan2(f.x, f.z));
    yaw = yaw_now + std::clamp(rotationX - yaw_now, -90.f, 90.f);
  }
  const engine::quat target = engine::euler(-rotationY, yaw, 0);
  transform().set_local_rotation(engine::slerp(transform().local_rotation(), target, turn_fraction));
}

void MouseLook::idle_look() {
  update_hand_shake(world(), noiseX, noiseY, noisedeltaX, noisedeltaY);
  const engine::Input& in = world().input();
  rotationXtemp += in.axis("Mouse X") * sensitivityX + noisedeltaX;
  rotationYtemp += in.axis("Mouse Y") * sensitivityY + noisedeltaY;
  follow_targets(5 * world().delta_time());
}

void MouseLook::aim_with(const engine::Touch& t) {
  sensitivityX = sensitivityY = main_fov(world()) / 600;
  update_hand_shake(world(), noiseX, noiseY, noisedeltaX, noisedeltaY);
  rotationXtemp += t.delta_position.x * sensitivityX * sensitivity + noisedeltaX;
  rotationYtemp += t.delta_position.y * sensitivityY * sensitivity + noisedeltaY;
}

void MouseLook::late_update() {
  if (playing()) {
    const auto& touches = world().input().touches();
    const bool idle = touches.empty() && my_once_time_bool;
    if (touches.empty()) {
      slider_finger_id = -1;
      if (idle) idle_look();
    } else {
      my_once_time_bool = false;
    }
    const float half_width = screen_size(world()).x * 0.5f;
    for (const engine::Touch& t : touches) {
      if (t.finger_id == slider_finger_id_not_move) continue;
      if (t.phase == engine::TouchPhase::began && slider_finger_id == -1 && t.position.x < half_width)
        slider_finger_id = t.finger_id;
      if (t.finger_id != slider_finger_id) continue;
      if (t.phase == engine::TouchPhase::moved && axes == MouseXAndY) {
        aim_with(t);
        if (world().prefs().get_int(names::key::tut) == 1 && !once) {
          once = true;
          send_to_tag(world(), names::tag::tutorial, names::msg::Zoom_tut);
        }
      } else if (t.phase == engine::TouchPhase::ended || t.phase == engine::TouchPhase::canceled) {
        slider_finger_id = -1;
      }
    }
    // The view follows the aim every frame, not only while the finger moves: otherwise the rest of a
    // turn waits for the next drag and starts it off the wrong way. The angles already ease a third of
    // the way each frame, so the view takes them as they are and settles a few frames after the finger.
    if (!idle) follow_targets(1);
  }
  rotationXtemp = std::clamp(rotationXtemp, minimumX, maximumX);
  rotationYtemp = std::clamp(rotationYtemp, y_min_limit, y_max_limit);
}

void MouseLook::describe(engine::TypeInfo<MouseLook>& t) {
  using M = MouseLook;
  t.field("axes", &M::axes)
      .field("sensitivityX", &M::sensitivityX)
      .field("sensitivityY", &M::sensitivityY)
      .field("minimumY", &M::minimumY)
      .field("maximumY", &M::maximumY)
      .field("minimumX", &M::minimumX)
      .field("maximumX", &M::maximumX)
      .field("rotationX", &M::rotationX)
      .field("rotationY", &M::rotationY)
      .field("rotationXtemp", &M::rotationXtemp)
      .field("rotationYtemp", &M::rotationYtemp)
      .field("noiseX", &M::noiseX)
      .field("noiseY", &M::noiseY)
      .field("touch_on_desktop", &M::touch_on_desktop)
      .operation("do_not_move", &M::do_not_move)
      .operation("now_move", &M::now_move)
      .operation("set_xtemp", &M::set_xtemp);
}

}  // namespace game
