/*
 * Shares a fixed pool of voices among any number of sources. A source holds settings and at most
 * one main voice; one-shots take further voices that point back to the source by slot. Playing
 * acquires a voice, starts it and, for a main sound, records its index in the source;
 * release_voice undoes both links. With a backend, the library keeps time and update asks it which
 * voices have ended; without one, update advances the clocks itself.
 */
#include "engine/audio/mixer.h"

#include <cmath>

#include "engine/core/assert.h"

namespace engine::audio_detail {

Mixer::Mixer(const Log& log, std::unique_ptr<VoiceBackend> backend)
    : log_(log), backend_(std::move(backend)) {
  voices_.resize(backend_ ? backend_->voice_count() : AudioDevice::voice_pool_size);
  if (backend_) backend_->set_listener(listener_, master_volume_);
}

Mixer::~Mixer() {
  // Done in the destructor body, while the backend and the sources that release_voice uses still
  // exist.
  for (int v = 0; v < static_cast<int>(voices_.size()); ++v)
    if (voices_[v].source >= 0) release_voice(v);
}

int Mixer::add_source() {
  return static_cast<int>(sources_.insert());
}

void Mixer::remove_source(int slot) {
  // Must come before the erase: voices look up their source by slot, and a voice left behind would
  // point at a dead one.
  stop(slot);
  sources_.erase(static_cast<uint32_t>(slot));
}

SourceState& Mixer::source(int slot) {
  if (SKY_ASSERT(slot >= 0 && sources_.alive(static_cast<uint32_t>(slot)), "mixer source slot not in use"))
    return sources_[static_cast<uint32_t>(slot)];
  // Reset on each bad lookup, so that values written through one stray reference are not read back
  // by the next.
  unused_ = SourceState{};
  return unused_;
}

const SourceState& Mixer::source(int slot) const {
  return const_cast<Mixer*>(this)->source(slot);
}

VoiceParams Mixer::params(const Voice& voice) const {
  const SourceState& s = sources_[voice.source];
  return VoiceParams{.gain = s.volume * voice.volume_scale,
                     .pitch = s.pitch,
                     .loop = !voice.one_shot && s.loop,
                     .spatial = s.spatial,
                     .position = s.position,
                     .min_distance = s.min_distance,
                     .max_distance = s.max_distance};
}

void Mixer::apply(int slot) {
  if (!backend_) return;
  for (int v = 0; v < static_cast<int>(voices_.size()); ++v)
    if (voices_[v].source == slot) backend_->set_params(v, params(voices_[v]));
}

// Takes the first free voice, else cuts off the one-shot that started earliest. Main sounds are
// never stolen, so with one in every voice the new clip is dropped and -1 returned. With one-shots
// started as 7 and 4, the voice of 4 is reused.
int Mixer::acquire_voice(const AudioClip& clip) {
  int oldest = -1;
  for (int v = 0; v < static_cast<int>(voices_.size()); ++v) {
    const Voice& voice = voices_[v];
    if (voice.source < 0) return v;
    if (voice.one_shot && (oldest < 0 || voice.started < voices_[oldest].started)) oldest = v;
  }
  if (oldest < 0) {
    log_.warning("audio: every voice is busy with a main sound, '" + clip.name() + "' is not played");
    return -1;
  }
  release_voice(oldest);
  return oldest;
}

bool Mixer::start_voice(int v, int slot, const AudioClip& clip, bool one_shot, float volume_scale) {
  Voice& voice = voices_[v];
  voice = Voice{.source = slot,
                .one_shot = one_shot,
                .clip = clip,
                .volume_scale = volume_scale,
                .time = 0.0,
                .started = next_start_++};
  if (backend_ && !backend_->start(v, clip, params(voice))) {
    // A refused start frees the voice again, or it would count as busy while playing nothing.
    voice = Voice{};
    return false;
  }
  // A sound started during a global pause is held at once, and set_all_paused(false) resumes it
  // later.
  if (backend_ && all_paused_) backend_->pause(v);
  return true;
}

void Mixer::release_voice(int v) {
  Voice& voice = voices_[v];
  if (!SKY_ASSERT(voice.source >= 0, "releasing a voice that plays nothing")) return;
  if (backend_) backend_->stop(v);
  SourceState& s = sources_[voice.source];
  // Only the main voice clears this index; a one-shot that ends leaves the source's main sound
  // linked.
  if (s.main_voice == v) s.main_voice = -1;
  voice = Voice{};
}

void Mixer::stop_main(int slot) {
  const int v = source(slot).main_voice;
  if (v >= 0) release_voice(v);
}

void Mixer::play(int slot) {
  // The old main voice goes first, so that lifting the pause below resumes only the source's
  // one-shots and not a sound about to be replaced.
  stop_main(slot);
  set_paused(slot, false);
  SourceState& s = source(slot);
  // An empty clip was reported when it failed to load; playing it is silence, not a new complaint.
  if (s.clip.empty()) return;
  const int v = acquire_voice(s.clip);
  if (v >= 0 && start_voice(v, slot, s.clip, false, 1.0f)) s.main_voice = v;
}

void Mixer::play_one_shot(int slot, const AudioClip& clip, float volume_scale) {
  set_paused(slot, false);
  if (clip.empty()) return;
  const int v = acquire_voice(clip);
  if (v >= 0) start_voice(v, slot, clip, true, volume_scale);
}

void Mixer::stop(int slot) {
  for (int v = 0; v < static_cast<int>(voices_.size()); ++v)
    if (voices_[v].source == slot) release_voice(v);
  source(slot).paused = false;
}

void Mixer::set_paused(int slot, bool paused) {
  SourceState& s = source(slot);
  if (s.paused == paused) return;
  s.paused = paused;
  // During a global pause only the flag changes. The voices are already held, and
  // set_all_paused(false) later reads the flag to decide which of them to resume.
  if (!backend_ || all_paused_) return;
  for (int v = 0; v < static_cast<int>(voices_.size()); ++v) {
    if (voices_[v].source != slot) continue;
    if (paused)
      backend_->pause(v);
    else
      backend_->resume(v);
  }
}

bool Mixer::is_playing(int slot) const {
  if (source(slot).paused) return false;
  for (const Voice& voice : voices_)
    if (voice.source == slot) return true;
  return false;
}

double Mixer::time(int slot) const {
  const int v = source(slot).main_voice;
  return v >= 0 ? voices_[v].time : 0.0;
}

void Mixer::set_listener(const ListenerPose& listener) {
  listener_ = listener;
  if (backend_) backend_->set_listener(listener_, master_volume_);
}

void Mixer::set_master_volume(float volume) {
  master_volume_ = volume;
  if (backend_) backend_->set_listener(listener_, master_volume_);
}

void Mixer::set_all_paused(bool paused) {
  if (all_paused_ == paused) return;
  all_paused_ = paused;
  if (!backend_) return;
  for (int v = 0; v < static_cast<int>(voices_.size()); ++v) {
    const Voice& voice = voices_[v];
    // Voices of a source paused on its own stay paused through both edges of the global pause.
    if (voice.source < 0 || sources_[voice.source].paused) continue;
    if (paused)
      backend_->pause(v);
    else
      backend_->resume(v);
  }
}

void Mixer::update(double dt) {
  SKY_ASSERT(dt >= 0.0, "mixer time runs forward");
  for (int v = 0; v < static_cast<int>(voices_.size()); ++v) {
    Voice& voice = voices_[v];
    if (voice.source < 0) continue;
    const SourceState& s = sources_[voice.source];
    if (backend_) {
      // The backend has already looped, paused and pitched the voice, so dt plays no part here;
      // false means the clip ran out.
      if (!backend_->refresh(v, voice.time)) release_voice(v);
      continue;
    }
    if (s.paused || all_paused_) continue;
    voice.time += dt * s.pitch;
    const double length = voice.clip.length();
    if (voice.time < length) continue;
    // Wrapping keeps the overshoot so that loops do not drift: with a length of 2.0, a time of 1.9
    // and a step of 0.3 at pitch 1, the voice goes on from 0.2. The length is above zero because
    // empty clips never get a voice.
    if (!voice.one_shot && s.loop)
      voice.time = std::fmod(voice.time, length);
    else
      release_voice(v);
  }
  // Runs after the loop, since the voices released there may have held the last copies of their
  // clips.
  if (backend_) backend_->collect();
}

int Mixer::active_voices() const {
  int n = 0;
  for (const Voice& voice : voices_) n += voice.source >= 0;
  return n;
}

}  // namespace engine::audio_detail
