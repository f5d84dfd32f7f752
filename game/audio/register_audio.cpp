/*
 * Adds the five audio components to the registry, each under a string equal to its class name, so
 * PlayFX and play_fx stay separate entries.
 */
#include "engine/data/type_registry.h"
#include "game/audio/audio_pause1.h"
#include "game/audio/ingame_music.h"
#include "game/audio/interactive_sound_player.h"
#include "game/audio/play_fx.h"
#include "game/register_game_types.h"

namespace game {

void register_audio_types(engine::Registry& registry) {
  registry.add<interactive_sound_player>("interactive_sound_player");
  registry.add<PlayFX>("PlayFX");
  registry.add<play_fx>("play_fx");
  registry.add<ingame_music>("ingame_music");
  registry.add<AudioPause1>("AudioPause1");
}

}  // namespace game
