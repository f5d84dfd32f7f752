/*
 * Plays cues as one-shots on the AudioSource of the component's own object, looked up at each
 * call; without a source nothing plays. The two components are gated differently: PlayFX tests the
 * static GameManager1::sound_volume, while play_fx reads the stored sound value. The describe
 * functions register the fields and operations by name.
 */
#include "game/audio/play_fx.h"

#include "engine/audio/audio_components.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/names.h"
#include "game/menus/game_manager1.h"

namespace game {

namespace {
engine::AudioSource* own_source(const engine::Component& c) {
  return c.game_object().get_component<engine::AudioSource>();
}
}  // namespace

void PlayFX::play(const std::string& clip, float volume) {
  if (GameManager1::sound_volume <= 0) return;
  if (engine::AudioSource* source = own_source(*this)) source->play_one_shot(clip, volume);
}

void PlayFX::play_player_killed_sound() {
  // An empty list has no index to draw, so the cue ends before the random call.
  if (player_killed.empty()) return;
  // The drawn index is used as it comes, so this relies on range leaving out its upper bound:
  // three clips give 0, 1 or 2.
  play(player_killed[world().random().range(0, int(player_killed.size()))], 1);
}

void PlayFX::describe(engine::TypeInfo<PlayFX>& t) {
  using P = PlayFX;
  // The field "click" holds a clip and the operation "Click" plays it; the names differ only in
  // case.
  t.field("click", &P::click)
      .field("air_strike_sound", &P::air_strike_sound)
      .field("request_air_strike", &P::request_air_strike)
      .field("open_fire", &P::open_fire)
      .field("mission_accomplish", &P::mission_accomplish)
      .field("under_heavy_fire", &P::under_heavy_fire)
      .field("player_killed", &P::player_killed)
      .field("play_sound", &P::play_sound)
      .operation("Click", &P::Click)
      .operation("play_btn_pressed", &P::play_btn_pressed)
      .operation("play_air_strike_sound", &P::play_air_strike_sound)
      .operation("play_request_air_strike", &P::play_request_air_strike)
      .operation("play_open_fire_sound", &P::play_open_fire_sound)
      .operation("play_mission_accomplish_sound", &P::play_mission_accomplish_sound)
      .operation("play_under_heavy_fire", &P::play_under_heavy_fire)
      .operation("play_player_killed_sound", &P::play_player_killed_sound);
}

void play_fx::Click() {
  // Read again on every click, so a changed setting takes effect without telling this component.
  if (world().prefs().get_float(names::key::sound_value) <= 0) return;
  if (engine::AudioSource* source = own_source(*this)) source->play_one_shot(click_sound, 1);
}

void play_fx::describe(engine::TypeInfo<play_fx>& t) {
  t.field("click_sound", &play_fx::click_sound)
      .operation("Click", &play_fx::Click)
      .operation("play_click_sound", &play_fx::play_click_sound);
}

}  // namespace game
