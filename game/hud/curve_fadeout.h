#pragma once
// Images that fade in along their curve each time they are shown: `curve_fadeout` on a raw image,
// `curve_fadeout_image` on an image between two alphas, optionally switching itself off at the end
// (the enemy close-up watches its step to know when the screen is covered).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/hud/curve_popup.h"

namespace game {

class curve_fadeout : public engine::Component, public curve_popup {
 public:
  engine::vec4 initial_color{1, 1, 1, 0};
  engine::vec4 target_color{1, 1, 1, 1};
  engine::ObjectRef this_image;  // carries the RawImage; empty: this object

  void on_enable();
  void start();
  void update();

  static void describe(engine::TypeInfo<curve_fadeout>& t);

 private:
  void show_up(float start_alpha);
};

class curve_fadeout_image : public engine::Component, public curve_popup {
 public:
  engine::vec4 initial_color{1, 1, 1, 0.5f};
  engine::vec4 target_color{1, 1, 1, 1};
  engine::ObjectRef this_image;  // carries the Image; empty: this object
  float initial_offset = 0.5f;
  float final_offset = 1.0f;
  bool should_disable = false;

  void on_enable();
  void start();
  void update();

  static void describe(engine::TypeInfo<curve_fadeout_image>& t);

 private:
  void show_up();
};

}  // namespace game
