#pragma once
// Keeps an audio source at the stored volume: "sound_value" for effects, "music_value" for music. It
// publishes the value class-wide (GameManager1) when created and before its first frame, and sets the
// source again every frame, so a settings change is heard within one frame.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace engine {
class AudioSource;
}

namespace game {

class AudioPause1 : public engine::Component {
 public:
  // The AudioSource groups that follow the stored effect and music volumes too.
  static constexpr const char* kEffectsGroup = "effects";
  static constexpr const char* kMusicGroup = "music";

  bool isMusic = false;  // scene-supplied

  void awake() { apply(); }
  void start() { apply(); }
  void update();

  static void describe(engine::TypeInfo<AudioPause1>& t) { t.field("isMusic", &AudioPause1::isMusic); }

 private:
  float stored_volume() const;
  void set_volume(float v);
  void apply();
};

}  // namespace game
