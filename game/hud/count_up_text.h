#pragma once
// A result figure that rolls up on its own text widget instead of appearing at once, in real time so a
// frozen or slowed game still shows it. The last figure of a panel can tell the results screen that the
// panel's entrance is over.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class count_up_text : public engine::Component {
 public:
  float duration = 1.2f;              // real seconds from the old figure to the new one
  bool effect_completed_msg = false;  // when done, call success_effect_completed on the HUD
  int target = 0;
  float shown = 0;
  bool counting = false;

  // Rolls from the figure shown now up (or down) to `value`.
  void count_to(int value);
  void update();

  static void describe(engine::TypeInfo<count_up_text>& t);

 private:
  float from_ = 0;
  float elapsed_ = 0;
  void write(int value);
};

// Shows `value` on `widget`: rolled up when it carries a count_up_text, else written at once.
void show_count(const engine::ObjectRef& widget, int value);

}  // namespace game
