#pragma once
// How touches become aiming, zooming and firing: the hold-to-fire button, the zoom slider bridge, the
// radial zoom control, touch aiming from the left half of the screen, the camera motor that adds scope
// sway, kick and bob, and two older controls (zoom step buttons, a pitch-only look).
#include <string>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/data/type_registry.h"

namespace game {

class GunHanddle;
class InGameGUI;
class FPSInputController;

// The hand-shake both look components add: offsets drift a hundredth of the way each frame towards a
// random cosine/sine wobble.
void update_hand_shake(engine::World& world, float noise_x, float noise_y, float& dx, float& dy);

// The walking bob both the camera and the gun model follow: a figure-of-eight offset at time `t`.
engine::vec3 walk_bob(float amp, float freq, float t);

// The fire button: shoots every frame while held (the gun's fire rate limits the shots).
class continous_clicked : public engine::Component {
 public:
  void start();
  void update();
  static void describe(engine::TypeInfo<continous_clicked>& t);

 private:
  engine::ComponentRef<FPSInputController> controller_;
  bool missing_logged_ = false;
};

// On the player: forwards fire and zoom to the gun hand, and toggles zoom when the slider crosses 0.05.
class FPSInputController : public engine::Component {
 public:
  engine::ObjectRef zoom_slider;
  bool called = false;

  void start();
  void update();
  void shoot_pressed();
  void zoom_pressed();
  GunHanddle* gunHanddle() const;

  static void describe(engine::TypeInfo<FPSInputController>& t);

 private:
  engine::ComponentRef<GunHanddle> gun_handdle_;
};

// The radial zoom control, dragged vertically; its finger never aims.
class radial_slider_zoom : public engine::Component {
 public:
  engine::ObjectRef _bar;
  engine::ObjectRef button;
  float _value = 0;
  bool can_save_value = false;
  int slider_finger_id = -1;
  float start_pos_val = 0;
  float final_change = 0;
  bool touch_start = false;
  engine::ObjectRef player_obj, gun;

  void start();
  void late_update();
  void OnPointerDown() { can_save_value = true; }
  void not_move_at_this_id(int) {}
  void show_value(float v);

  static void describe(engine::TypeInfo<radial_slider_zoom>& t);

 private:
  void reset();
  void track(const engine::Touch& t);
  float screen_height() const;
};

// Touch aiming on the player's view.
class MouseLook : public engine::Component {
 public:
  enum RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };
  static inline float sensitivity = 1;

  RotationAxes axes = MouseXAndY;
  float sensitivityX = 15, sensitivityY = 15;
  float minimumY = -60, maximumY = 60;
  float y_min_limit = -60, y_max_limit = 60;
  float rotationX = 0, rotationY = 0;
  float rotationXtemp = 0, rotationYtemp = 0;
  float noiseX = 0.1f, noiseY = 0.1f;
  float noisedeltaX = 0, noisedeltaY = 0;
  int slider_finger_id = -1;
  int slider_finger_id_not_move = -1;
  bool once = false;
  bool my_once_time_bool = true;
  // Look on a desktop too (the bot and desktop play); touch aiming is a phone feature otherwise.
  bool touch_on_desktop = true;

  void on_enable() { my_once_time_bool = true; }
  void start();
  void late_update();
  void do_not_move(int id) { slider_finger_id_not_move = id; }
  void now_move() { slider_finger_id_not_move = -1; }
  void set_xtemp(float v) { rotationXtemp = v; }

  static void describe(engine::TypeInfo<MouseLook>& t);
  static void reset_statics() { sensitivity = 1; }

 private:
  bool playing() const;
  void follow_targets(float turn_fraction);
  void aim_with(const engine::Touch& t);
  void idle_look();
  engine::ComponentRef<InGameGUI> gui_script_;
};

// The camera motor under the player root: scope sway, kick, forced rotations and camera bob.
class FPSController : public engine::Component {
 public:
  float sensitivityX = 15, sensitivityY = 15;
  float sensitivityXMult = 1, sensitivityYMult = 1;
  float delayMouse = 3;
  float noiseX = 0.1f, noiseY = 0.1f;
  float minimumX = -360, maximumX = 360, minimumY = -60, maximumY = 60;
  float breathHolderValtarget = 1, breathHolderVal = 1;
  engine::vec2 mouseDirection{0};
  bool Noise = false;
  float rotationX = 0, rotationY = 0, rotationXtemp = 0, rotationYtemp = 0;
  float noisedeltaX = 0, noisedeltaY = 0;
  float stunY = 0;
  engine::quat originalRotation{1, 0, 0, 0};
  engine::vec3 rotationDif{0}, positionDif{0}, lastRotation{0};
  engine::vec3 localCameraPositionTemp{0}, localCameraRotationTemp{0}, localCameraRotationOffset{0};
  engine::vec3 direction{0};  // the character's move direction (sideways part read by the gun)
  engine::ObjectRef motor, FPSCamera, FPSmain, GunView;

  void start();
  void update();
  void fixed_update();
  void HideGun(bool visible);
  void Stun(float v) { stunY = v; }
  void CameraForceRotation(engine::vec3 r) { localCameraRotationOffset = r; }
  void Holdbreath(float v) { breathHolderValtarget = v; }
  void Aim(engine::vec2 d) { mouseDirection = d; }
  float character_speed() const;

  static void describe(engine::TypeInfo<FPSController>& t);
};

// Zoom step buttons.
class ZoomInOut : public engine::Component {
 public:
  enum BtnType { zoomIn = 0, zoomOut = 1 };
  engine::ObjectRef guiBtn;
  std::string imgActive, imgSimple;
  BtnType btnType = zoomIn;

  void update();
  static void describe(engine::TypeInfo<ZoomInOut>& t);

 private:
  void show(const std::string& texture);
  bool was_pressed_ = false;
};

// Pitch-only look.
class camerarotate : public engine::Component {
 public:
  float sensitivityY = 6, minimumY = -70, maximumY = 70, rotationY = 0;
  float aimSens = 2, normalSens = 6, speed = 1, smooth = 0.5f;

  void update();
  void dorecoil(float recoil);
  static void describe(engine::TypeInfo<camerarotate>& t);
};

}  // namespace game
