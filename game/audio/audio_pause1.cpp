#include "game/audio/audio_pause1.h"

#include "engine/audio/audio_components.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/names.h"
#include "game/menus/game_manager1.h"

namespace game {

float AudioPause1::stored_volume() const {
  return world().prefs().get_float(isMusic ? names::key::music_value : names::key::sound_value);
}

void AudioPause1::apply() {
  const float v = stored_volume();
  if (auto* source = game_object().get_component<engine::AudioSource>()) source->volume = v;
  (isMusic ? GameManager1::music_volume : GameManager1::sound_volume) = v;
}

void AudioPause1::update() {
  if (auto* source = game_object().get_component<engine::AudioSource>()) source->volume = stored_volume();
}

}  // namespace game
