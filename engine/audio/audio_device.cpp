/*
 * Gives the game handles onto one shared Mixer, which holds the sources and their playing state.
 * AudioDevice keeps the mixer alive; a SoundEmitter has only a weak pointer and a slot number, so
 * it goes quiet once the device is gone. Setters bring a value into range, store it in the mixer's
 * source record and call apply() for that slot.
 */
#include "engine/audio/audio_device.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/mixer.h"

namespace engine {

namespace {

// std::clamp would hand a NaN straight back, so that case takes the fallback instead.
float clamp_or(float v, float lo, float hi, float fallback) {
  return std::isnan(v) ? fallback : std::clamp(v, lo, hi);
}

}  // namespace

// --- SoundEmitter: every call forwards to the mixer while the device lives.

SoundEmitter::~SoundEmitter() {
  if (auto m = mixer_.lock(); m && slot_ >= 0) m->remove_source(slot_);
}

// The slot left behind becomes -1, so destroying the moved-from emitter does not remove the source
// that now belongs to this one.
SoundEmitter::SoundEmitter(SoundEmitter&& other) noexcept
    : mixer_(std::move(other.mixer_)), slot_(std::exchange(other.slot_, -1)) {}

SoundEmitter& SoundEmitter::operator=(SoundEmitter&& other) noexcept {
  if (this != &other) {
    // Takes over the current source so that it is removed when this block ends. Without the
    // self-assignment test above, an emitter moved onto itself would lose its source here.
    SoundEmitter old(std::move(*this));
    mixer_ = std::move(other.mixer_);
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

// Declares m and s in the calling method, or returns the fallback when detached or without a
// device. Holding m keeps the mixer alive until the method returns; an empty argument makes a
// plain return for void methods.
#define SKY_WITH_MIXER(fallback)        \
  auto m = mixer_.lock();               \
  if (!m || slot_ < 0) return fallback; \
  auto& s = m->source(slot_);           \
  (void)s

void SoundEmitter::set_clip(AudioClip clip) {
  SKY_WITH_MIXER();
  // Equality means the same shared data, so setting the current clip again does not interrupt it,
  // while a separately loaded copy of the same file does.
  if (clip == s.clip) return;
  m->stop_main(slot_);
  s.clip = std::move(clip);
}

const AudioClip& SoundEmitter::clip() const {
  // The result is a reference, so the detached case needs an object that outlives the call.
  static const AudioClip none;
  SKY_WITH_MIXER(none);
  return s.clip;
}

void SoundEmitter::set_volume(float volume) {
  SKY_WITH_MIXER();
  // A NaN volume becomes silence, not full volume.
  s.volume = clamp_or(volume, 0.0f, 1.0f, 0.0f);
  m->apply(slot_);
}

float SoundEmitter::volume() const {
  SKY_WITH_MIXER(0.0f);
  return s.volume;
}

void SoundEmitter::set_loop(bool loop) {
  SKY_WITH_MIXER();
  s.loop = loop;
  m->apply(slot_);
}

bool SoundEmitter::loop() const {
  SKY_WITH_MIXER(false);
  return s.loop;
}

void SoundEmitter::set_pitch(float pitch) {
  SKY_WITH_MIXER();
  // Zero and negative speeds become 0.01, so playback is never held or reversed by pitch; pause()
  // is the way to hold it.
  s.pitch = clamp_or(pitch, 0.01f, 8.0f, 1.0f);
  m->apply(slot_);
}

float SoundEmitter::pitch() const {
  SKY_WITH_MIXER(1.0f);
  return s.pitch;
}

void SoundEmitter::set_spatial(bool spatial) {
  SKY_WITH_MIXER();
  s.spatial = spatial;
  m->apply(slot_);
}

bool SoundEmitter::spatial() const {
  SKY_WITH_MIXER(false);
  return s.spatial;
}

void SoundEmitter::set_position(const glm::vec3& position) {
  SKY_WITH_MIXER();
  s.position = position;
  m->apply(slot_);
}

glm::vec3 SoundEmitter::position() const {
  SKY_WITH_MIXER(glm::vec3(0.0f));
  return s.position;
}

void SoundEmitter::set_distance_range(float min_distance, float max_distance) {
  SKY_WITH_MIXER();
  s.min_distance = clamp_or(min_distance, 0.0f, 1e6f, 1.0f);
  // The maximum is raised to the minimum when the two are crossed: 10 and 5 give 10 and 10.
  s.max_distance = std::max(s.min_distance, clamp_or(max_distance, 0.0f, 1e6f, 500.0f));
  m->apply(slot_);
}

void SoundEmitter::play() {
  SKY_WITH_MIXER();
  m->play(slot_);
}

void SoundEmitter::play_one_shot(const AudioClip& clip, float volume_scale) {
  SKY_WITH_MIXER();
  m->play_one_shot(slot_, clip, clamp_or(volume_scale, 0.0f, 1.0f, 0.0f));
}

void SoundEmitter::stop() {
  SKY_WITH_MIXER();
  m->stop(slot_);
}

void SoundEmitter::pause() {
  SKY_WITH_MIXER();
  m->set_paused(slot_, true);
}

void SoundEmitter::resume() {
  SKY_WITH_MIXER();
  m->set_paused(slot_, false);
}

bool SoundEmitter::is_playing() const {
  SKY_WITH_MIXER(false);
  return m->is_playing(slot_);
}

bool SoundEmitter::is_paused() const {
  SKY_WITH_MIXER(false);
  return s.paused;
}

double SoundEmitter::time() const {
  SKY_WITH_MIXER(0.0);
  return m->time(slot_);
}

#undef SKY_WITH_MIXER

// --- AudioDevice

AudioDevice::AudioDevice(std::shared_ptr<audio_detail::Mixer> mixer) : mixer_(std::move(mixer)) {}
AudioDevice::~AudioDevice() = default;
AudioDevice::AudioDevice(AudioDevice&&) noexcept = default;
// Assigning over a device drops its mixer, which detaches the emitters made from it. The
// moved-from device has no mixer, so it may only be destroyed or assigned to.
AudioDevice& AudioDevice::operator=(AudioDevice&&) noexcept = default;

AudioDevice AudioDevice::open(const Log& log, bool headless) {
  std::unique_ptr<audio_detail::VoiceBackend> backend;
  // A headless device passes the mixer a null backend.
  if (!headless) backend = audio_detail::open_openal(log, voice_pool_size);
  return AudioDevice(std::make_shared<audio_detail::Mixer>(log, std::move(backend)));
}

std::optional<AudioDevice> AudioDevice::open_loopback(const Log& log, int sample_rate, std::string& why) {
  auto backend = audio_detail::open_openal_loopback(log, voice_pool_size, sample_rate, why);
  // Unlike open(), a failure here is returned to the caller and does not turn into a null device.
  if (!backend) return std::nullopt;
  return AudioDevice(std::make_shared<audio_detail::Mixer>(log, std::move(backend)));
}

bool AudioDevice::render(std::span<float> stereo) {
  return mixer_->render(stereo);
}

bool AudioDevice::is_null() const {
  return mixer_->is_null();
}

SoundEmitter AudioDevice::create_source() {
  // The emitter's pointer is weak, so keeping a source does not keep the device open.
  return SoundEmitter(mixer_, mixer_->add_source());
}

void AudioDevice::set_listener(const ListenerPose& listener) {
  mixer_->set_listener(listener);
}

const ListenerPose& AudioDevice::listener() const {
  return mixer_->listener();
}

void AudioDevice::set_master_volume(float volume) {
  // Out-of-range values are clamped, and NaN mutes everything.
  mixer_->set_master_volume(clamp_or(volume, 0.0f, 1.0f, 0.0f));
}

float AudioDevice::master_volume() const {
  return mixer_->master_volume();
}

void AudioDevice::set_paused(bool paused) {
  mixer_->set_all_paused(paused);
}

bool AudioDevice::paused() const {
  return mixer_->all_paused();
}

void AudioDevice::update(double dt) {
  mixer_->update(dt);
}

int AudioDevice::active_voices() const {
  return mixer_->active_voices();
}

}  // namespace engine
