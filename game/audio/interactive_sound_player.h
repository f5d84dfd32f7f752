#pragma once
// The mission's radio voice lines and effect sounds, on the object tagged "interactive_sound". Each cue
// is an operation reached by a message of its name; all of them are silent while
// GameManager1::sound_volume is 0 or less. Volumes scale the player's own source.
//
// Queued voice lines do not talk over the one playing: the first line waiting is held for the whole
// length of the current line (counted from when it was queued), and a line arriving while one already
// waits plays at once.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace engine {
class AudioSource;
}

namespace game {

class interactive_sound_player : public engine::Component {
 public:
  engine::ComponentRef<engine::AudioSource> audio_player;  // unset: the object's own source
  float generic_vol = 0.8f;

  std::vector<std::string> mans_left, mission_accom, generic_mission_fail, wave_sounds, kill_them_all,
      you_are_spotted, golden_bullet;
  std::string looser, head_shot, request_air_support, random_military_sound, under_heavy_fire, barrel_blast,
      building_blast, wood_hit, player_bullet_hit, player_blast_hit, fire_sound, open_fire, you_not_forjob,
      you_are_notgood, shoot_for_head, try_again, try_some_time, spotted_sound;

  bool is_queued = false;
  std::string queued_clip, current_clip;
  engine::ObjectRef main_menu_music;  // the object tagged "ingame_music"
  int temp = 0;                       // the gunfire cue plays on every second call

  void awake();
  void start();

  void play_mans_left(int n);
  void play_looser() { play(looser, 1); }
  void play_mission_accomplished();
  void play_generic_mission_fail() { play_random(generic_mission_fail, generic_vol); }
  void play_wave_sound() { play_random(wave_sounds, generic_vol); }
  void play_kill_them_all() { play_random(kill_them_all, generic_vol); }
  void play_kill_em_all() { play_kill_them_all(); }
  void play_you_spotted() { play_random(you_are_spotted, generic_vol); }
  void play_golden_shot();
  void play_head_shot() { play(head_shot, 1); }
  void play_request_air_support() { play(request_air_support, 1); }
  void play_random_military_sound() { play(random_military_sound, 1); }
  void play_under_heavyfire() { play(under_heavy_fire, 1); }
  void barrel_shot_sound() { play(barrel_blast, 1); }
  void building_blast_sound() { play(building_blast, 1); }
  void wood_hit_sound() { play(wood_hit, 1); }
  void player_hit() { play(player_bullet_hit, 1); }
  void play_blast_shot() { play(player_blast_hit, 1); }
  void play_fire_sound();
  void play_open_fire() { queue_voice(open_fire); }
  void play_youare_notforjob() { queue_voice(you_not_forjob); }
  void play_youare_notgood() { queue_voice(you_are_notgood); }
  void play_shoot_for_head() { queue_voice(shoot_for_head); }
  void play_try_again() { queue_voice(try_again); }
  void try_some_othertime() { queue_voice(try_some_time); }
  void play_spotted_sound();

  static void describe(engine::TypeInfo<interactive_sound_player>& t);

 private:
  engine::AudioSource* source() const;
  bool sound_off() const;
  void play(const std::string& clip, float volume);
  void play_random(const std::vector<std::string>& clips, float volume);
  void queue_voice(const std::string& clip);
  engine::Routine play_queued_after(double seconds);
  engine::Routine restore_music_after(double seconds);
};

}  // namespace game
