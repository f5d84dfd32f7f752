/*
 * Routes the bullet's clips through one audio player that start moves to the top of the scene. The
 * fire, flight and hit calls go through play, which asks sound_allowed at that moment, so a
 * changed setting takes effect with the next clip. The hit call comes last, because it also
 * schedules the player's destruction.
 */
#include "game/player/golden_bullet_sounds.h"

#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/names.h"
#include "game/player/bullet_manager.h"

namespace game {

void golden_bullet_sounds::start() {
  // The final true accompanies the move out of the bullet's hierarchy; without the move,
  // destroying the bullet would take a player below it along.
  if (engine::AudioSource* player = audio_player.get())
    world().set_parent(player->game_object(), nullptr, true);
}

void golden_bullet_sounds::play_hit_sound() {
  engine::AudioSource* player = audio_player.get();
  if (!player) return;
  // Ends the flight sound and its looping first, so that the hit clip is not played over it.
  player->stop();
  player->loop = false;
  play(bullet_hit_sound);
  // The player left the bullet at launch; without this it would outlive the shot.
  world().destroy(player->game_object(), kPlayerLifeAfterHit);
}

bool golden_bullet_sounds::sound_allowed() const {
  // Both conditions must hold; a stored volume of exactly 0 counts as silent.
  return bullet_manager::get_Instance(world())->is_sound_on &&
         world().prefs().get_float(names::key::sound_value) > 0;
}

void golden_bullet_sounds::play(const std::string& clip) {
  engine::AudioSource* player = audio_player.get();
  if (player && sound_allowed()) player->play_one_shot(clip, 1.0f);
}

void golden_bullet_sounds::set_looping(bool on) {
  if (engine::AudioSource* player = audio_player.get()) player->loop = on;
}

void golden_bullet_sounds::describe(engine::TypeInfo<golden_bullet_sounds>& t) {
  using S = golden_bullet_sounds;
  t.field("bullet_fire_sound", &S::bullet_fire_sound)
      .field("bullet_moving_sound", &S::bullet_moving_sound)
      .field("bullet_hit_sound", &S::bullet_hit_sound)
      .field("audio_player", &S::audio_player)
      .operation("play_fire_sound", &S::play_fire_sound)
      .operation("play_moving_sound", &S::play_moving_sound)
      .operation("play_hit_sound", &S::play_hit_sound)
      .operation("set_repeating", &S::set_repeating)
      .operation("set_non_repeating", &S::set_non_repeating);
}

}  // namespace game
