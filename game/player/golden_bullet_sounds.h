#pragma once
// The golden bullet's fire, flight and hit sounds, played on an audio player that leaves the bullet at
// launch so the hit still sounds after the bullet is gone. Silent unless the golden-shot store allows
// sound and the stored effect volume ("sound_value") is above 0.
#include <string>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/data/type_registry.h"

namespace engine {
class AudioSource;
}

namespace game {

class golden_bullet_sounds : public engine::Component {
 public:
  static constexpr float kPlayerLifeAfterHit = 0.5f;

  std::string bullet_fire_sound, bullet_moving_sound, bullet_hit_sound;  // clip names
  engine::ComponentRef<engine::AudioSource> audio_player;

  void start();

  void play_fire_sound() { play(bullet_fire_sound); }
  void play_moving_sound() { play(bullet_moving_sound); }
  void play_hit_sound();
  void set_repeating() { set_looping(true); }
  void set_non_repeating() { set_looping(false); }

  static void describe(engine::TypeInfo<golden_bullet_sounds>& t);

 private:
  bool sound_allowed() const;
  void play(const std::string& clip);
  void set_looping(bool on);
};

}  // namespace game
