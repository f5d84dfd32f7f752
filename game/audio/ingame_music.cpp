/*
 * Plays the object's music and switches between two clips; without an AudioSource on the object,
 * both calls do nothing.
 */
#include "game/audio/ingame_music.h"

#include "engine/audio/audio_components.h"
#include "engine/core/game_object.h"

namespace game {

void ingame_music::start() {
  if (auto* source = game_object().get_component<engine::AudioSource>()) source->play();
}

void ingame_music::change_music(int i) {
  auto* source = game_object().get_component<engine::AudioSource>();
  if (!source) return;
  // Stopped before the clip is swapped, so play() begins the chosen track from its start.
  source->stop();
  source->clip = i == 1 ? clip1 : clip2;
  source->play();
}

void ingame_music::describe(engine::TypeInfo<ingame_music>& t) {
  t.field("clip1", &ingame_music::clip1)
      .field("clip2", &ingame_music::clip2)
      .operation("change_music", &ingame_music::change_music);
}

}  // namespace game
