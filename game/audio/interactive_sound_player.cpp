/*
 * Plays the mission's voice lines and effects as one-shots on a single audio source. Most paths
 * end in play(), which stays silent while the published sound volume is zero. queue_voice() lets
 * one line wait behind the line now playing, using current_clip, queued_clip and is_queued as its
 * state, and play_mission_accomplished() mutes the music for the length of its clip. Both rely on
 * routines that wake after a clip's length.
 */
#include "game/audio/interactive_sound_player.h"

#include "engine/audio/audio_components.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/common/names.h"
#include "game/menus/game_manager1.h"

namespace game {

namespace {
constexpr const char* kMansLeftProblem = "check mans left array! there is a problem";

// Looks the object up on each call, so a music object that is gone gives null and the callers skip
// their volume change.
engine::AudioSource* music_source(const engine::ObjectRef& music) {
  engine::GameObject* o = music.get();
  return o ? o->get_component<engine::AudioSource>() : nullptr;
}
}  // namespace

void interactive_sound_player::awake() {
  // Tagged in awake() so that other components can find this object by tag from their own start().
  game_object().set_tag(names::tag::interactive_sound);
}

void interactive_sound_player::start() {
  // The music object is optional; without it the reference stays as it was and muting the music is
  // skipped.
  if (engine::GameObject* music = world().find_with_tag(names::tag::ingame_music))
    main_menu_music = music->ref();
}

// An assigned audio_player comes first; otherwise the source on this object is used, and the
// result may be null.
engine::AudioSource* interactive_sound_player::source() const {
  if (engine::AudioSource* s = audio_player.get()) return s;
  return game_object().get_component<engine::AudioSource>();
}

bool interactive_sound_player::sound_off() const {
  // Reads the class-wide value that AudioPause1 publishes for effects in awake() and start(), not
  // the stored preference itself.
  return GameManager1::sound_volume <= 0;
}

void interactive_sound_player::play(const std::string& clip, float volume) {
  if (sound_off()) return;
  if (engine::AudioSource* s = source()) s->play_one_shot(clip, volume);
}

void interactive_sound_player::play_random(const std::vector<std::string>& clips, float volume) {
  // The empty test must come before the draw, since an empty list has no index to pick. The
  // range's upper end is exclusive: three clips give index 0, 1 or 2.
  if (sound_off() || clips.empty()) return;
  play(clips[world().random().range(0, int(clips.size()))], volume);
}

void interactive_sound_player::play_mans_left(int n) {
  if (sound_off()) return;
  // n is used directly as the index, so a list of six clips serves 0 to 5. A count of 6, a
  // negative one or an empty entry is logged and nothing plays.
  if (n < 0 || n >= int(mans_left.size()) || mans_left[n].empty()) {
    log(kMansLeftProblem);
    return;
  }
  play(mans_left[n], generic_vol);
}

void interactive_sound_player::play_mission_accomplished() {
  // Returns before the music is touched, so with sound off the music is not muted for a clip
  // nobody hears.
  if (sound_off() || mission_accom.empty()) return;
  const std::string& clip = mission_accom[world().random().range(0, int(mission_accom.size()))];
  if (engine::AudioSource* music = music_source(main_menu_music)) music->volume = 0;
  play(clip, 1);
  engine::AudioSource* s = source();
  // The length is measured now and passed by value, so the routine does not depend on the clip
  // reference. A 3-second clip keeps the music at 0 for 3 seconds; without a source the wait is 0.
  start_routine(restore_music_after(s ? s->clip_length(clip) : 0.0), "restore_music");
}

engine::Routine interactive_sound_player::restore_music_after(double seconds) {
  co_await engine::wait_seconds(seconds);
  if (engine::AudioSource* music = music_source(main_menu_music)) music->volume = 1;
}

void interactive_sound_player::play_golden_shot() {
  engine::AudioSource* s = source();
  // Drops the line rather than queueing it when the source is busy.
  if (s && s->is_playing()) return;
  play_random(golden_bullet, generic_vol);
}

void interactive_sound_player::play_fire_sound() {
  if (sound_off()) return;
  const float volume = world().random().range(0.01f, 0.5f);
  // temp alternates between calls: at 0 the call is silent and sets 1, at any other value it plays
  // and goes back to 0. Every second shot is heard, at a random volume between 0.01 and 0.5.
  if (temp == 0) {
    temp = 1;
    return;
  }
  play(fire_sound, volume);
  temp = 0;
}

// Plays the clip at once or holds it behind the current line; there is room for a single waiting
// clip.
void interactive_sound_player::queue_voice(const std::string& clip) {
  if (sound_off()) return;
  engine::AudioSource* s = source();
  // While one clip is waiting, a further one does not replace it but goes straight to play() below
  // and becomes current_clip.
  if (!current_clip.empty() && s && s->is_playing() && !is_queued) {
    queued_clip = clip;
    is_queued = true;
    // The wait is the full length of the current clip, counted from this request. If a 2-second
    // line is already 1.5 seconds in, the queued one still starts 2 seconds from now.
    start_routine(play_queued_after(s->clip_length(current_clip)), "play_queued");
    return;
  }
  current_clip = clip;
  play(clip, generic_vol);
}

engine::Routine interactive_sound_player::play_queued_after(double seconds) {
  co_await engine::wait_seconds(seconds);
  // Frees the waiting place first, so a line requested while this one plays can be queued behind
  // it.
  is_queued = false;
  current_clip = queued_clip;
  // Goes through play(), so sound switched off during the wait silences the queued line as well.
  play(current_clip, generic_vol);
}

void interactive_sound_player::play_spotted_sound() {
  if (sound_off()) return;
  queue_voice(spotted_sound);
  play(spotted_sound, 1);
}

void interactive_sound_player::describe(engine::TypeInfo<interactive_sound_player>& t) {
  using P = interactive_sound_player;
  // Besides the clips, the running state (is_queued, queued_clip, current_clip and temp) is
  // registered too, so values supplied through these fields change how the next voice line or shot
  // behaves.
  t.field("audio_player", &P::audio_player)
      .field("generic_vol", &P::generic_vol)
      .field("mans_left", &P::mans_left)
      .field("looser", &P::looser)
      .field("mission_accom", &P::mission_accom)
      .field("generic_mission_fail", &P::generic_mission_fail)
      .field("wave_sounds", &P::wave_sounds)
      .field("kill_them_all", &P::kill_them_all)
      .field("you_are_spotted", &P::you_are_spotted)
      .field("golden_bullet", &P::golden_bullet)
      .field("head_shot", &P::head_shot)
      .field("request_air_support", &P::request_air_support)
      .field("random_military_sound", &P::random_military_sound)
      .field("under_heavy_fire", &P::under_heavy_fire)
      .field("barrel_blast", &P::barrel_blast)
      .field("building_blast", &P::building_blast)
      .field("wood_hit", &P::wood_hit)
      .field("player_bullet_hit", &P::player_bullet_hit)
      .field("player_blast_hit", &P::player_blast_hit)
      .field("fire_sound", &P::fire_sound)
      .field("open_fire", &P::open_fire)
      .field("you_not_forjob", &P::you_not_forjob)
      .field("you_are_notgood", &P::you_are_notgood)
      .field("shoot_for_head", &P::shoot_for_head)
      .field("try_again", &P::try_again)
      .field("try_some_time", &P::try_some_time)
      .field("spotted_sound", &P::spotted_sound)
      .field("is_queued", &P::is_queued)
      .field("queued_clip", &P::queued_clip)
      .field("current_clip", &P::current_clip)
      .field("main_menu_music", &P::main_menu_music)
      .field("temp", &P::temp)
      .operation("play_mans_left", &P::play_mans_left)
      .operation("play_looser", &P::play_looser)
      .operation("play_mission_accomplished", &P::play_mission_accomplished)
      .operation("play_generic_mission_fail", &P::play_generic_mission_fail)
      .operation("play_wave_sound", &P::play_wave_sound)
      .operation("play_kill_them_all", &P::play_kill_them_all)
      .operation("play_kill_em_all", &P::play_kill_em_all)
      .operation("play_you_spotted", &P::play_you_spotted)
      .operation("play_golden_shot", &P::play_golden_shot)
      .operation("play_head_shot", &P::play_head_shot)
      .operation("play_request_air_support", &P::play_request_air_support)
      .operation("play_random_military_sound", &P::play_random_military_sound)
      .operation("play_under_heavyfire", &P::play_under_heavyfire)
      .operation("barrel_shot_sound", &P::barrel_shot_sound)
      .operation("building_blast_sound", &P::building_blast_sound)
      .operation("wood_hit_sound", &P::wood_hit_sound)
      .operation("player_hit", &P::player_hit)
      .operation("play_blast_shot", &P::play_blast_shot)
      .operation("play_fire_sound", &P::play_fire_sound)
      .operation("play_open_fire", &P::play_open_fire)
      .operation("play_youare_notforjob", &P::play_youare_notforjob)
      .operation("play_youare_notgood", &P::play_youare_notgood)
      .operation("play_shoot_for_head", &P::play_shoot_for_head)
      .operation("play_try_again", &P::play_try_again)
      .operation("try_some_othertime", &P::try_some_othertime)
      .operation("play_spotted_sound", &P::play_spotted_sound);
}

}  // namespace game
