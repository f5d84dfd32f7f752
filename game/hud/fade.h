#pragma once
// The "fade" receivers. `fade` plays its fade clip on "fade_in" (the scope's blink when the gun fires
// or zooms); `fade_in_out` darkens a renderer's tint on "fade_out" (the golden-shot camera's veil),
// in real time so the slowed shot still shows it.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/type_registry.h"

namespace engine {
class Animation;
}

namespace game {

class fade : public engine::Component {
 public:
  std::string anim_name;

  void awake();
  void fade_in();

  static void describe(engine::TypeInfo<fade>& t);

 private:
  engine::Animation* anim_ = nullptr;
};

class fade_in_out : public engine::Component {
 public:
  engine::ObjectRef render_to_fade;  // carries the MeshRenderer whose "_TintColor" fades
  float duration = 1;
  bool fading = false;
  engine::vec4 color{0};

  void fade_in() {}
  void fade_out();
  void update();

  static void describe(engine::TypeInfo<fade_in_out>& t);
};

}  // namespace game
