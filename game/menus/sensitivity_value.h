#pragma once
// The settings sliders: aim sensitivity, effect volume and music volume. Each loads its stored value
// into its slider and the class-wide mirror when enabled and before its first frame, and stores the
// slider's value when the player moves it.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace engine {
class Slider;
}

namespace game {

// The Slider on `sen_slider`, or null.
engine::Slider* slider_of(const engine::ObjectRef& obj);

class sensitivity_value : public engine::Component {
 public:
  engine::ObjectRef sen_slider;

  void on_enable() { set_value(); }
  void start() { set_value(); }
  // The slider shows half the stored value (0.05 to 1); the aim uses the stored value itself.
  void set_value();
  void on_slider_change();

  static void describe(engine::TypeInfo<sensitivity_value>& t);
};

// A volume slider over one profile key and one class-wide volume. It also keeps the key's on/off word
// ("Sound" or "Music": "yes" above 0) that the toggle pictures read.
class volume_slider : public engine::Component {
 public:
  engine::ObjectRef sen_slider;

  void on_enable() { set_value(); }
  void start() { set_value(); }
  void set_value();
  void on_slider_change();

 protected:
  volume_slider(std::string_view key, std::string_view switch_key, float& volume)
      : key_(key), switch_key_(switch_key), volume_(&volume) {}

 private:
  std::string_view key_, switch_key_;
  float* volume_;
};

class sound_value : public volume_slider {
 public:
  sound_value();
  static void describe(engine::TypeInfo<sound_value>& t);
};

class music_value : public volume_slider {
 public:
  music_value();
  static void describe(engine::TypeInfo<music_value>& t);
};

}  // namespace game
