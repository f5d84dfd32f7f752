/*
 * Carries the stored volume from the preferences to the object's audio source and to the matching
 * audio group. isMusic selects the preference key, the group and the GameManager1 value together,
 * so one component serves one kind of sound.
 */
#include "game/audio/audio_pause1.h"

#include "engine/audio/audio_components.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/names.h"
#include "game/menus/game_manager1.h"

namespace game {

float AudioPause1::stored_volume() const {
  return world().prefs().get_float(isMusic ? names::key::music_value : names::key::sound_value);
}

void AudioPause1::set_volume(float v) {
  // The source is optional: an object without one still drives its group's volume.
  if (auto* source = game_object().get_component<engine::AudioSource>()) source->volume = v;
  // Sources made by effects (explosions, rotors) carry only their group and follow it.
  if (auto* audio = world().find_system<engine::AudioSystem>())
    audio->set_group_volume(isMusic ? kMusicGroup : kEffectsGroup, v);
}

void AudioPause1::apply() {
  const float v = stored_volume();
  set_volume(v);
  (isMusic ? GameManager1::music_volume : GameManager1::sound_volume) = v;
}

void AudioPause1::update() {
  set_volume(stored_volume());
}

}  // namespace game
