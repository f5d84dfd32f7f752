#pragma once
// A text that blinks once a second: hidden for the first half, shown for the second. It counts real
// time so it keeps blinking on a frozen screen.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class BlinkingText : public engine::Component {
 public:
  float timer = 0;

  void start();
  void update();

  static void describe(engine::TypeInfo<BlinkingText>& t);

 private:
  void show_text(bool on);
};

}  // namespace game
