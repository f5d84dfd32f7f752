/*
 * Carries the plain fields of AudioSource over to a SoundEmitter on the world's audio device. The
 * play calls sync the fields first and then start the sound, while late_update repeats the sync
 * for a sound already playing or paused. Stop, pause and the queries go straight to the emitter,
 * which ignores them or reports nothing until a first sync has attached it.
 */
#include "engine/audio/audio_components.h"

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void AudioSource::describe(TypeInfo<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("pitch", &AudioSource::pitch)
      .field("play_on_awake", &AudioSource::play_on_awake)
      .field("spatial", &AudioSource::spatial)
      .field("min_distance", &AudioSource::min_distance)
      .field("max_distance", &AudioSource::max_distance)
      .field("group", &AudioSource::group)
      .operation("play", &AudioSource::play)
      .operation("play_one_shot", &AudioSource::op_play_one_shot)
      .operation("stop", &AudioSource::stop)
      .operation("pause", &AudioSource::pause)
      .operation("unpause", &AudioSource::unpause);
}

AudioSystem* AudioSource::system() const {
  return world().find_system<AudioSystem>();
}

// Creates the emitter on first need and then sends only what differs from the values last sent,
// remembered in runtime_.
SoundEmitter* AudioSource::synced_emitter() {
  AudioSystem* audio = system();
  if (!audio) return nullptr;
  Runtime& r = runtime_.value;
  // A new emitter knows none of the old settings, so the remembered values are reset with it. The
  // -1 defaults in Applied then differ from ordinary fields and force a full send.
  if (!r.emitter.attached()) r = Runtime{audio->device().create_source(), {}, {}, {}};
  SoundEmitter& e = r.emitter;
  // Compared by name, so a clip is looked up once per change. The new clip stops the main sound
  // but not the one-shots.
  if (r.loaded_clip != clip) {
    e.set_clip(audio->clip(clip));
    r.loaded_clip = clip;
  }
  // With volume 0.5 in a group at 0.4, the emitter is given 0.2.
  const float heard = group.empty() ? volume : volume * audio->group_volume(group);
  const Applied now{heard, pitch, min_distance, max_distance, loop, spatial};
  if (now != r.applied) {
    e.set_volume(heard);
    e.set_pitch(pitch);
    e.set_loop(loop);
    e.set_spatial(spatial);
    e.set_distance_range(min_distance, max_distance);
    r.applied = now;
  }
  if (spatial) {
    // Setting a position re-applies every voice of the source, so only a move is passed on.
    const glm::vec3 position = transform().position();
    if (r.applied_position != position) {
      e.set_position(position);
      r.applied_position = position;
    }
  }
  return &e;
}

void AudioSource::play() {
  if (SoundEmitter* e = synced_emitter()) e->play();
}

void AudioSource::play_one_shot(std::string_view clip_name, float volume_scale) {
  SoundEmitter* e = synced_emitter();
  if (!e) return;
  // system() cannot be null here, since synced_emitter() has just found it.
  e->play_one_shot(system()->clip(clip_name), volume_scale);
}

void AudioSource::stop() {
  runtime_.value.emitter.stop();
}

void AudioSource::pause() {
  runtime_.value.emitter.pause();
}

void AudioSource::unpause() {
  runtime_.value.emitter.resume();
}

bool AudioSource::is_playing() const {
  return runtime_.value.emitter.is_playing();
}

bool AudioSource::is_paused() const {
  return runtime_.value.emitter.is_paused();
}

double AudioSource::clip_length() const {
  return clip_length(clip);
}

double AudioSource::clip_length(std::string_view clip_name) const {
  AudioSystem* audio = system();
  return audio ? audio->clip(clip_name).length() : 0.0;
}

double AudioSource::time() const {
  return runtime_.value.emitter.time();
}

void AudioSource::on_enable() {
  if (play_on_awake) play();
}

void AudioSource::on_disable() {
  // Ends one-shots too, and enabling again starts the clip afresh instead of resuming it.
  stop();
}

void AudioSource::late_update() {
  // A source that plays nothing has nothing to bring up to date: play() syncs it before it starts.
  // A paused one keeps syncing, since unpausing resumes it as it stands.
  const SoundEmitter& e = runtime_.value.emitter;
  // is_playing() is false while paused, hence both tests. The attached() test keeps a source that
  // was never played from creating an emitter here.
  if (e.attached() && (e.is_playing() || e.is_paused())) synced_emitter();
}

void AudioListener::late_update() {
  if (AudioSystem* audio = world().find_system<AudioSystem>())
    audio->set_listener({transform().position(), transform().rotation()});
}

}  // namespace engine
