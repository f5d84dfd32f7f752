/*
 * Turns touches, mouse axes and on-screen controls into view rotation, zoom and shots. The fire
 * button and the zoom slider both go through FPSInputController, which passes them to the
 * GunHanddle on its own object. The look components keep a target angle (the temp fields) that
 * input and hand shake push around, and a smoothed angle that chases it and is written to the
 * transform. The radial zoom and touch aiming share the touch list, so the zoom control sends the
 * player the id of its finger and MouseLook skips it until now_move arrives.
 */
#include "game/player/aim_input.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_system.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/graphics.h"
#include "engine/ui/widgets/slider.h"
#include "game/common/component_calls.h"
#include "game/hud/in_game_gui.h"
#include "game/player/gun.h"

namespace game {

namespace {
// The dial covers 155 degrees of a full circle, so a full value fills about 0.43 of the image.
constexpr float kRadialSweep = 155.0f / 360.0f;

engine::vec2 screen_size(const engine::World& w) {
  if (engine::Platform* p = engine::find_platform(w))
    return {float(p->screen_width()), float(p->screen_height())};
  return {1280, 720};
}

// Callers divide this by 600 for look sensitivity, so the fallback of 60 gives 0.1 and a zoomed
// field of view of 15 gives 0.025.
float main_fov(const engine::World& w) {
  engine::Camera* cam = engine::Camera::main(w);
  return cam ? cam->field_of_view : 60;
}
}  // namespace

// The offsets are both input and output, so the caller must keep them between calls. With noise
// 0.1, a cosine of 1 and r = 5 the goal is 0.1, and dx moves from 0 to 0.001. A time scale of 0
// leaves both offsets as they are.
void update_hand_shake(engine::World& world, float noise_x, float noise_y, float& dx, float& dy) {
  constexpr float divisor = 100;
  const float ts = world.time().time_scale;
  const float t = float(world.time().time);
  const float r = float(world.random().range(-10, 10));
  const float r2 = float(world.random().range(-10, 10));
  dx += ts * ((noise_x * std::cos(t) * r / 5 - dx) / divisor);
  dy += ts * ((noise_y * std::sin(t) * r2 / 5 - dy) / divisor);
}

// The vertical part runs at twice the sideways rate, which draws the eight. With amp 2 it swings
// 0.4 to either side and 0.6 up and down; with freq 0 it is a constant lift of 0.3 * amp.
engine::vec3 walk_bob(float amp, float freq, float t) {
  return {amp * std::sin(freq * t * 5) * 0.2f, amp * std::cos(freq * t * 10) * 0.3f, 0};
}

// ---- continous_clicked ----

void continous_clicked::start() {
  engine::GameObject* player = world().find_with_tag("Player");
  if (!player) {
    log("Player object is not found");
    return;
  }
  // Looked up once; if there is no player, the reference stays empty and update reports it on the
  // first press.
  controller_ = player->get_component<FPSInputController>();
}

void continous_clicked::update() {
  auto* button = game_object().get_component<engine::Button>();
  if (!button || !button->is_pressed()) return;
  if (FPSInputController* c = controller_.get()) {
    c->shoot_pressed();
  } else if (!missing_logged_) {
    // The flag keeps a held button from writing this line every frame.
    log("FPSInputController.cs is not found on player");
    missing_logged_ = true;
  }
}

void continous_clicked::describe(engine::TypeInfo<continous_clicked>&) {}

// ---- FPSInputController ----

void FPSInputController::start() {
  gun_handdle_ = game_object().get_component<GunHanddle>();
}

// Falls back to a fresh lookup while the cached reference is empty, for instance before start has
// run. The result can still be null, so callers check it.
GunHanddle* FPSInputController::gunHanddle() const {
  return gun_handdle_.get() ? gun_handdle_.get() : game_object().get_component<GunHanddle>();
}

void FPSInputController::update() {
  if (InGameGUI::Mode != 0) return;
  auto* slider = engine::ComponentRef<engine::Slider>(zoom_slider).get();
  if (!slider) return;
  // `called` remembers which side of the threshold was handled last, so a resting slider does
  // nothing. Going from 0 to 0.3 zooms once and sets it; dropping to 0.02 zooms again and clears
  // it. A crossing made while Mode is not 0 is picked up on the first update after it returns to
  // 0.
  if ((slider->value >= 0.05f && !called) || (slider->value <= 0.05f && called)) {
    zoom_pressed();
    send_to_tag(world(), "fade", "fade_in");
    called = !called;
  }
}

void FPSInputController::shoot_pressed() {
  if (GunHanddle* h = gunHanddle()) h->Shoot();
}

void FPSInputController::zoom_pressed() {
  if (GunHanddle* h = gunHanddle()) h->Zoom();
}

void FPSInputController::describe(engine::TypeInfo<FPSInputController>& t) {
  using F = FPSInputController;
  t.field("zoom_slider", &F::zoom_slider)
      .field("called", &F::called)
      .operation("shoot_pressed", &F::shoot_pressed)
      .operation("zoom_pressed", &F::zoom_pressed);
}

// ---- radial_slider_zoom ----

void radial_slider_zoom::start() {
  player_obj = engine::ObjectRef(world().find_with_tag("Player"));
  gun = engine::ObjectRef(world().find_with_tag("gun"));
}

float radial_slider_zoom::screen_height() const {
  return screen_size(world()).y;
}

void radial_slider_zoom::late_update() {
  // Armed by OnPointerDown and disarmed by reset, so each drag needs a new press on the control.
  if (!can_save_value) return;
  const auto& touches = world().input().raw_touches();
  if (touches.empty()) {
    reset();
    return;
  }
  for (const engine::Touch& t : touches) track(t);
}

void radial_slider_zoom::track(const engine::Touch& t) {
  // A finger is claimed only in its began phase and only while none is held; other fingers are
  // ignored until reset frees the slot.
  if (slider_finger_id == -1 && t.phase == engine::TouchPhase::began) {
    slider_finger_id = t.finger_id;
    if (engine::GameObject* p = player_obj.get())
      world().send_message(*p, "do_not_move", int32_t(t.finger_id));
    // reset leaves touch_start set, so the first touch fixes the origin for later drags too and
    // the value depends on where the finger is, not on where that drag began.
    if (!touch_start) {
      start_pos_val = t.position.y;
      touch_start = true;
    }
  }
  if (t.finger_id != slider_finger_id) return;
  if (t.phase == engine::TouchPhase::moved) {
    const float H = screen_height();
    // The divisor works out to start_pos_val, so the value is the percentage of the way from the
    // origin to y = 0. From 400, a finger at 300 gives 100 * 100 / 400 = 25. It is not clamped
    // here: show_value skips what it cannot draw, while the gun gets the number as it is.
    _value = (start_pos_val - t.position.y) * 100 / (H - (H - start_pos_val));
    show_value(_value);
    send_to_tag(world(), "gun", "fov_radial_slider_value", _value);
  } else if (t.phase == engine::TouchPhase::ended || t.phase == engine::TouchPhase::canceled) {
    reset();
  }
}

// Values outside 0 up to but not including 100 leave the dial as last drawn. A value of 50 fills
// about 0.215 and turns the knob to -77.5 degrees.
void radial_slider_zoom::show_value(float v) {
  if (v < 0 || v >= 100) return;
  const float fill = v / 100 * kRadialSweep;
  if (engine::GameObject* bar = _bar.get())
    if (auto* img = bar->get_component<engine::Image>()) img->fill_amount = fill;
  if (engine::GameObject* knob = button.get()) knob->transform().set_local_euler_angles({0, 0, -360 * fill});
}

void radial_slider_zoom::reset() {
  slider_finger_id = -1;
  can_save_value = false;
  if (engine::GameObject* p = player_obj.get()) world().send_message(*p, "now_move");
}

void radial_slider_zoom::describe(engine::TypeInfo<radial_slider_zoom>& t) {
  using R = radial_slider_zoom;
  t.field("_bar", &R::_bar)
      .field("button", &R::button)
      .field("_value", &R::_value)
      .field("can_save_value", &R::can_save_value)
      .field("slider_finger_id", &R::slider_finger_id)
      .field("start_pos_val", &R::start_pos_val)
      .field("final_change", &R::final_change)
      .field("touch_start", &R::touch_start)
      .operation("OnPointerDown", &R::OnPointerDown)
      .operation("not_move_at_this_id", &R::not_move_at_this_id);
}

// ---- MouseLook ----

void MouseLook::start() {
  // The configured limits must be copied before they are overwritten: they go on bounding the
  // target pitch, while the smoothed pitch is held to 40 either way.
  y_min_limit = minimumY;
  y_max_limit = maximumY;
  minimumY = -40;
  maximumY = 40;
  if (engine::GameObject* hud = world().find_with_tag("ingamegui"))
    gui_script_ = hud->get_component<InGameGUI>();
  sensitivityX = sensitivityY = main_fov(world()) / 600;
  update_hand_shake(world(), noiseX, noiseY, noisedeltaX, noisedeltaY);
  follow_targets(9 * world().delta_time());
}

bool MouseLook::playing() const {
  if (InGameGUI::Mode != 0) return false;
  engine::Platform* p = engine::find_platform(world());
  const bool phone = p && p->running() != engine::RunningPlatform::desktop;
  return phone || touch_on_desktop;
}

// Smooths twice: the angles close a third of the gap to their targets per call, then the transform
// turns part of the way to those angles. With a target of 30 and time scale 1, rotationX goes 0,
// 10, 16.7. Yaw has no limit here.
void MouseLook::follow_targets(float turn_fraction) {
  const float ts = world().time().time_scale;
  rotationX += (rotationXtemp - rotationX) / 3 * ts;
  rotationY += (rotationYtemp - rotationY) / 3 * ts;
  rotationY = std::clamp(rotationY, minimumY, maximumY);
  const engine::quat target = engine::euler(-rotationY, rotationX, 0);
  transform().set_local_rotation(engine::slerp(transform().local_rotation(), target, turn_fraction));
}

// Runs only until the first touch after enabling, because that touch clears my_once_time_bool and
// on_enable alone sets it again. It turns more gently than touch aiming, 5 against 9 per second.
void MouseLook::idle_look() {
  update_hand_shake(world(), noiseX, noiseY, noisedeltaX, noisedeltaY);
  const engine::Input& in = world().input();
  rotationXtemp += in.axis("Mouse X") * sensitivityX + noisedeltaX;
  rotationYtemp += in.axis("Mouse Y") * sensitivityY + noisedeltaY;
  follow_targets(5 * world().delta_time());
}

void MouseLook::aim_with(const engine::Touch& t) {
  // Recomputed on each move so that a zoom change takes effect in the middle of a drag.
  sensitivityX = sensitivityY = main_fov(world()) / 600;
  update_hand_shake(world(), noiseX, noiseY, noisedeltaX, noisedeltaY);
  rotationXtemp += t.delta_position.x * sensitivityX * sensitivity + noisedeltaX;
  rotationYtemp += t.delta_position.y * sensitivityY * sensitivity + noisedeltaY;
  follow_targets(9 * world().delta_time());
}

void MouseLook::late_update() {
  if (playing()) {
    const auto& touches = world().input().touches();
    if (touches.empty()) {
      // Frees the aiming finger even if its ended phase was not seen; otherwise no new finger
      // could be claimed.
      slider_finger_id = -1;
      if (my_once_time_bool) idle_look();
    } else {
      my_once_time_bool = false;
    }
    const float half_width = screen_size(world()).x * 0.5f;
    for (const engine::Touch& t : touches) {
      // Must come before the claim below, or the zoom finger could be taken for aiming when it
      // starts in the left half.
      if (t.finger_id == slider_finger_id_not_move) continue;
      // Only the starting point counts: on a 1280 wide screen a finger put down at x = 600 may
      // wander past 640 and keep aiming, while one put down at 700 never starts to.
      if (t.phase == engine::TouchPhase::began && slider_finger_id == -1 && t.position.x < half_width)
        slider_finger_id = t.finger_id;
      if (t.finger_id != slider_finger_id) continue;
      if (t.phase == engine::TouchPhase::moved && axes == MouseXAndY) {
        aim_with(t);
        if (world().prefs().get_int("tut") == 1 && !once) {
          once = true;
          send_to_tag(world(), "tutorial", "Zoom_tut");
        }
      } else if (t.phase == engine::TouchPhase::ended || t.phase == engine::TouchPhase::canceled) {
        slider_finger_id = -1;
      }
    }
  }
  // Runs even when not playing, and after the touches, so a long drag cannot store a target pitch
  // beyond the configured limits.
  rotationYtemp = std::clamp(rotationYtemp, y_min_limit, y_max_limit);
}

void MouseLook::describe(engine::TypeInfo<MouseLook>& t) {
  using M = MouseLook;
  t.field("axes", &M::axes)
      .field("sensitivityX", &M::sensitivityX)
      .field("sensitivityY", &M::sensitivityY)
      .field("minimumY", &M::minimumY)
      .field("maximumY", &M::maximumY)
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

// ---- FPSController ----

void FPSController::start() {
  engine::GameObject* main = FPSmain.get() ? FPSmain.get() : &game_object();
  // Update builds each rotation from this starting pose rather than from the previous frame, so
  // rounding errors do not pile up. The camera's local pose below serves the bob in the same way.
  originalRotation = main->transform().local_rotation();
  if (engine::GameObject* cam = FPSCamera.get()) {
    localCameraPositionTemp = cam->transform().local_position();
    localCameraRotationTemp = cam->transform().local_euler_angles();
    lastRotation = cam->transform().euler_angles();
  }
}

// Without a motor or a Rigidbody the speed is 0, which fixed_update treats as standing still.
float FPSController::character_speed() const {
  engine::GameObject* m = motor.get();
  if (!m) return 0;
  auto* body = m->get_component<engine::Rigidbody>();
  return body ? glm::length(body->velocity()) : 0;
}

void FPSController::update() {
  const float ts = world().time().time_scale;
  // The kick loses a twentieth per update: 10, 9.5, 9.025.
  stunY += (0 - stunY) / 20;
  if (Noise) {
    update_hand_shake(world(), noiseX, noiseY, noisedeltaX, noisedeltaY);
  } else {
    // Cleared so that the last offset does not go on pushing the targets once Noise is off.
    noisedeltaX = noisedeltaY = 0;
  }
  rotationXtemp += mouseDirection.x * sensitivityX * sensitivityXMult + noisedeltaX * breathHolderVal;
  rotationYtemp += mouseDirection.y * sensitivityY * sensitivityYMult + noisedeltaY * breathHolderVal;
  rotationX += (rotationXtemp - rotationX) / delayMouse * ts;
  rotationY += (rotationYtemp - rotationY) / delayMouse * ts;
  // A full turn is the same heading as 0. Both values are reset together, since a target left near
  // 360 would swing the view round again.
  if (rotationX >= 360 || rotationX <= -360) rotationX = rotationXtemp = 0;
  rotationX = std::clamp(rotationX, minimumX, maximumX);
  rotationY = std::clamp(rotationY, minimumY, maximumY);
  // The target is limited too, so pushing past the edge stores no excess that would have to be
  // undone before the view moves back.
  rotationYtemp = std::clamp(rotationYtemp, minimumY, maximumY);
  engine::GameObject* main = FPSmain.get() ? FPSmain.get() : &game_object();
  const engine::quat yaw = engine::angle_axis(rotationX, engine::vec3_up);
  // The kick is added after the clamp, so it can lift the view past the limit: 60 plus a kick of 5
  // gives 65.
  const engine::quat pitch = engine::angle_axis(rotationY + stunY, -engine::vec3_right);
  // Yaw comes before pitch so that pitch turns about the already yawed right axis and adds no
  // roll.
  main->transform().set_local_rotation(originalRotation * yaw * pitch);
  // Eases a tenth of the way per update, so holding breath with a target of 0 fades the sway 1,
  // 0.9, 0.81 instead of cutting it.
  breathHolderVal += (breathHolderValtarget - breathHolderVal) / 10;
  if (engine::GameObject* cam = FPSCamera.get()) {
    const engine::vec3 now = cam->transform().euler_angles();
    rotationDif = now - lastRotation;
    lastRotation = now;
  }
}

void FPSController::fixed_update() {
  engine::GameObject* cam = FPSCamera.get();
  if (!cam) return;
  // Halved, so the steps below fall at real speeds of 2 and 6. At speed 4, s is 2 and the bob uses
  // freq 1 and amp 1; at 2 or less freq stays 0 and the camera settles 0.3 above its rest
  // position.
  const float s = character_speed() * 0.5f;
  float freq = 0, amp = 1;
  if (s > 3) {
    freq = 1.8f;
    amp = 2;
  } else if (s > 1) {
    freq = 1;
  }
  const float dt = world().delta_time();
  const float T = float(world().time().fixed_time);
  // A forced rotation fades at 3 degrees a second, so an offset of 6 is gone after about 2
  // seconds.
  localCameraRotationOffset = engine::move_towards(localCameraRotationOffset, engine::vec3(0), 3 * dt);
  engine::Transform& ct = cam->transform();
  // The bob is added to the stored rest position, not the current one, so the offsets never
  // accumulate.
  ct.set_local_position(
      engine::lerp(ct.local_position(), localCameraPositionTemp + walk_bob(amp, freq, T), 3 * dt));
  ct.set_local_rotation(engine::slerp(
      ct.local_rotation(), engine::euler(localCameraRotationTemp + localCameraRotationOffset), 3 * dt));
}

// The argument is the wanted visibility: true switches the GunView camera on, false switches it
// off.
void FPSController::HideGun(bool visible) {
  engine::GameObject* v = GunView.get();
  if (!v) return;
  if (auto* cam = v->get_component<engine::Camera>()) cam->set_enabled(visible);
}

void FPSController::describe(engine::TypeInfo<FPSController>& t) {
  using F = FPSController;
  t.field("sensitivityX", &F::sensitivityX)
      .field("sensitivityY", &F::sensitivityY)
      .field("sensitivityXMult", &F::sensitivityXMult)
      .field("sensitivityYMult", &F::sensitivityYMult)
      .field("delayMouse", &F::delayMouse)
      .field("noiseX", &F::noiseX)
      .field("noiseY", &F::noiseY)
      .field("minimumX", &F::minimumX)
      .field("maximumX", &F::maximumX)
      .field("minimumY", &F::minimumY)
      .field("maximumY", &F::maximumY)
      .field("breathHolderValtarget", &F::breathHolderValtarget)
      .field("motor", &F::motor)
      .field("FPSCamera", &F::FPSCamera)
      .field("FPSmain", &F::FPSmain)
      .field("GunView", &F::GunView)
      .operation("HideGun", &F::HideGun)
      .operation("Stun", &F::Stun)
      .operation("CameraForceRotation", &F::CameraForceRotation)
      .operation("Holdbreath", &F::Holdbreath);
}

// ---- ZoomInOut ----

void ZoomInOut::update() {
  auto* b = engine::ComponentRef<engine::Button>(guiBtn).get();
  if (!b) return;
  const bool pressed = b->is_pressed();
  if (pressed && !was_pressed_) show(imgActive);
  // The step is taken on release, once per press. IndexZoom is static, so the in and out buttons
  // change the same number, and these checks keep their steps within 0 to 3: zooming in takes 2 to
  // 3 and then stops.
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

// ---- camerarotate ----

void camerarotate::update() {
  const engine::Input& in = world().input();
  float sens = normalSens;
  if (in.key("Aim")) {
    sens = aimSens;
    log("zooming");
  }
  rotationY += in.axis("Mouse Y") * sens * smooth * world().delta_time() * speed;
  rotationY = std::clamp(rotationY, minimumY, maximumY);
  const engine::vec3 e = transform().local_euler_angles();
  // Writes back the current yaw, so whatever else turns this object sideways is kept; roll is
  // forced to 0.
  transform().set_local_euler_angles({-rotationY, e.y, 0});
}

// Only shifts the stored pitch; the next update clamps it and shows it. A recoil of 5 in a frame
// of 0.02 s adds 2 degrees.
void camerarotate::dorecoil(float recoil) {
  rotationY += world().delta_time() * recoil * 20;
}

void camerarotate::describe(engine::TypeInfo<camerarotate>& t) {
  using C = camerarotate;
  t.field("sensitivityY", &C::sensitivityY)
      .field("minimumY", &C::minimumY)
      .field("maximumY", &C::maximumY)
      .field("aimSens", &C::aimSens)
      .field("normalSens", &C::normalSens)
      .field("speed", &C::speed)
      .field("smooth", &C::smooth)
      .operation("dorecoil", &C::dorecoil);
}

}  // namespace game
