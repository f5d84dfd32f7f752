#pragma once
// Panels that slide in along their curve from an offset of their own position: `curveMove` back to
// where it was created (and, on the success panel, tells the results screen when it is nearly in),
// `curve_move_disable` to where it was shown and then switches itself off.
#include "engine/core/component.h"
#include "game/hud/curve_popup.h"

namespace game {

class curveMove : public engine::Component, public curve_popup {
 public:
  bool effect_completed_msg = false;

  void awake();
  void on_enable();
  void start();
  void update();

  static void describe(engine::TypeInfo<curveMove>& t);

 private:
  void show_up();
};

class curve_move_disable : public engine::Component, public curve_popup {
 public:
  void on_enable();
  void start();
  void update();

  static void describe(engine::TypeInfo<curve_move_disable>& t);

 private:
  void show_up();
};

}  // namespace game
