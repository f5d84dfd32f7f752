#pragma once
// The main camera's two cue players. PlayFX plays interface and announcement sounds; play_fx plays the
// button click. Both play one-shots on the camera's own audio source, so the source's volume (kept at
// the stored effect volume by AudioPause1) scales them.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class PlayFX : public engine::Component {
 public:
  std::string click, air_strike_sound, request_air_strike, open_fire, mission_accomplish, under_heavy_fire,
      play_sound;
  std::vector<std::string> player_killed;

  // Each cue is silent while GameManager1::sound_volume is 0 or less.
  void Click() { play(click, 0.3f); }
  void play_btn_pressed() { play(play_sound, 0.3f); }
  void play_air_strike_sound() { play(air_strike_sound, 1); }
  void play_request_air_strike() { play(request_air_strike, 1); }
  void play_open_fire_sound() { play(open_fire, 1); }
  void play_mission_accomplish_sound() { play(mission_accomplish, 1); }
  void play_under_heavy_fire() { play(under_heavy_fire, 1); }
  void play_player_killed_sound();

  static void describe(engine::TypeInfo<PlayFX>& t);

 private:
  void play(const std::string& clip, float volume);
};

class play_fx : public engine::Component {
 public:
  std::string click_sound;

  // Plays at full scale while the stored "sound_value" is above 0. (The click once followed a "Sound"
  // key that nothing writes, which left it silent for good.)
  void Click();
  void play_click_sound() { Click(); }

  static void describe(engine::TypeInfo<play_fx>& t);
};

}  // namespace game
