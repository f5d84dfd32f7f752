#pragma once
// Touch aiming on the player's view.
#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/core/input.h"
#include "engine/data/type_registry.h"
#include "game/common/shared_statics.h"

namespace game {

class InGameGUI;

class MouseLook : public engine::Component, public MouseLook_statics {
 public:
  enum RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };
  // sensitivity (in MouseLook_statics): the settings slider's value; start() reads the stored one.

  RotationAxes axes = MouseXAndY;
  float sensitivityX = 15, sensitivityY = 15;
  float minimumY = -60, maximumY = 60;
  float y_min_limit = -60, y_max_limit = 60;
  // Yaw limits about the view's parent: a gunner in a door keeps his aim within its opening. Unlimited
  // unless the rig sets them.
  float minimumX = -1e9f, maximumX = 1e9f;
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

}  // namespace game
