#pragma once
// Popups that grow (or shrink) to their final scale along their curve each time they are shown. A
// sound-driven one paces its first part by its hit sound and leaves an end effect behind at step 0.3:
// `popup_scaling` then plays the sound again and finishes at its own speed; `popup_scaling_disable`
// keeps the sound's pace and does not reveal its follow-up objects in that mode.
#include <string>

#include "engine/core/component.h"
#include "game/hud/curve_popup.h"

namespace game {

// The part the two members share.
struct popup_scaling_common : curve_popup {
  float initial_scale_factor = 0;
  float final_scale_factor = 1;
  bool is_sound_depended = false;
  std::string hit_sound;  // clip name played on this object's audio source
  engine::ObjectRef sound_end_effect;
  float instantiate_z_pos = -22;
  float sound_length = 0;  // seconds of hit_sound while the step follows it; 0 otherwise
};

class popup_scaling : public engine::Component, public popup_scaling_common {
 public:
  void on_enable();
  void start();
  void update();

  static void describe(engine::TypeInfo<popup_scaling>& t);

 private:
  void show_up();
};

class popup_scaling_disable : public engine::Component, public popup_scaling_common {
 public:
  float instantiate_x_pos = -22;
  float instantiate_y_pos = -22;

  void on_enable();
  void start();
  void update();

  static void describe(engine::TypeInfo<popup_scaling_disable>& t);

 private:
  void show_up();
};

}  // namespace game
