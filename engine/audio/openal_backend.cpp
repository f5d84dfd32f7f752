// OpenAL Soft behind the mixer's voice interface: one AL source per voice, one AL buffer per decoded
// clip (uploaded on first play, dropped once no clip copy holds the samples). The same backend drives
// either a sound card or OpenAL Soft's loopback device, which mixes only when asked to render.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <alsa/asoundlib.h>

#include <cassert>
#include <cstdlib>
#include <unordered_map>

#include "engine/audio/mixer.h"

namespace engine::audio_detail {

namespace {

// The world is left-handed with +Z forward; OpenAL is right-handed with -Z forward.
glm::vec3 to_al(const glm::vec3& v) {
  return {v.x, v.y, -v.z};
}

// ALSA prints its own configuration errors to stderr when there is no sound card; the single line we
// log says the same in words.
void drop_alsa_message(const char*, int, const char*, int, const char*, ...) {}

// Keeps the sound libraries' own chatter out of the game's log. OpenAL Soft reads its log level once,
// at its first call, so this must run before any; a level the user set is left alone.
void quiet_sound_libraries() {
  setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
  snd_lib_error_set_handler(&drop_alsa_message);
}

struct DeviceCloser {
  void operator()(ALCdevice* d) const { alcCloseDevice(d); }
};

struct ContextCloser {
  void operator()(ALCcontext* c) const {
    if (alcGetCurrentContext() == c) alcMakeContextCurrent(nullptr);
    alcDestroyContext(c);
  }
};

class OpenAlBackend final : public VoiceBackend {
 public:
  OpenAlBackend(const Log& log, std::unique_ptr<ALCdevice, DeviceCloser> device,
                std::unique_ptr<ALCcontext, ContextCloser> context, std::vector<ALuint> sources,
                LPALCRENDERSAMPLESSOFT render_samples = nullptr)
      : log_(log),
        device_(std::move(device)),
        context_(std::move(context)),
        sources_(std::move(sources)),
        render_samples_(render_samples) {
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  }

  ~OpenAlBackend() override {
    for (ALuint s : sources_) alSourceStop(s);
    alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (auto& [key, entry] : buffers_) alDeleteBuffers(1, &entry.buffer);
  }

  int voice_count() const override { return static_cast<int>(sources_.size()); }

  bool start(int voice, const AudioClip& clip, const VoiceParams& params) override {
    const ALuint buffer = buffer_for(clip);
    if (buffer == 0) return false;
    const ALuint s = sources_[voice];
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    set_params(voice, params);
    alSourcePlay(s);
    return true;
  }

  void set_params(int voice, const VoiceParams& p) override {
    const ALuint s = sources_[voice];
    alSourcef(s, AL_GAIN, p.gain);
    alSourcef(s, AL_PITCH, p.pitch);
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    alSourcei(s, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
    const glm::vec3 pos = p.spatial ? to_al(p.position) : glm::vec3(0.0f);
    alSource3f(s, AL_POSITION, pos.x, pos.y, pos.z);
    alSourcef(s, AL_REFERENCE_DISTANCE, p.min_distance);
    alSourcef(s, AL_MAX_DISTANCE, p.max_distance);
  }

  void stop(int voice) override {
    const ALuint s = sources_[voice];
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
  }

  void pause(int voice) override { alSourcePause(sources_[voice]); }

  void resume(int voice) override {
    ALint state = 0;
    alGetSourcei(sources_[voice], AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) alSourcePlay(sources_[voice]);
  }

  bool refresh(int voice, double& time) override {
    const ALuint s = sources_[voice];
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED || state == AL_INITIAL) return false;
    ALfloat offset = 0.0f;
    alGetSourcef(s, AL_SEC_OFFSET, &offset);
    time = offset;
    return true;
  }

  void set_listener(const ListenerPose& l, float master_volume) override {
    const glm::vec3 pos = to_al(l.position);
    const glm::vec3 forward = to_al(l.rotation * glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 up = to_al(l.rotation * glm::vec3(0.0f, 1.0f, 0.0f));
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, pos.x, pos.y, pos.z);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, master_volume);
  }

  bool render(std::span<float> stereo) override {
    if (!render_samples_) return false;
    render_samples_(device_.get(), stereo.data(), static_cast<ALCsizei>(stereo.size() / 2));
    return true;
  }

  void collect() override {
    // Voices holding a clip keep it alive, so an expired entry is attached to no AL source.
    std::erase_if(buffers_, [](auto& kv) {
      if (!kv.second.owner.expired()) return false;
      alDeleteBuffers(1, &kv.second.buffer);
      return true;
    });
  }

 private:
  struct Upload {
    std::weak_ptr<const AudioClip::Data> owner;
    ALuint buffer = 0;
  };

  ALuint buffer_for(const AudioClip& clip) {
    const auto* key = clip.data().get();
    if (auto it = buffers_.find(key); it != buffers_.end()) {
      if (!it->second.owner.expired()) return it->second.buffer;
      alDeleteBuffers(1, &it->second.buffer);  // the address was reused by a newer clip
      buffers_.erase(it);
    }
    const auto samples = clip.samples();
    if (samples.empty()) {
      log_.warning(clip.decode_error());
      return 0;
    }
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size_bytes()), clip.sample_rate());
    if (alGetError() != AL_NO_ERROR) {
      log_.warning("audio: OpenAL refused the samples of '" + clip.name() + "'");
      alDeleteBuffers(1, &buffer);
      return 0;
    }
    buffers_.emplace(key, Upload{clip.data(), buffer});
    return buffer;
  }

  const Log& log_;
  std::unique_ptr<ALCdevice, DeviceCloser> device_;
  std::unique_ptr<ALCcontext, ContextCloser> context_;  // declared after the device: closed first
  std::vector<ALuint> sources_;
  LPALCRENDERSAMPLESSOFT render_samples_;  // set on a loopback device
  std::unordered_map<const AudioClip::Data*, Upload> buffers_;
};

// Makes the context current and takes up to `voices` sources from it; nothing (logged) on failure.
std::unique_ptr<VoiceBackend> make_backend(const Log& log, std::unique_ptr<ALCdevice, DeviceCloser> device,
                                           std::unique_ptr<ALCcontext, ContextCloser> context, int voices,
                                           LPALCRENDERSAMPLESSOFT render_samples) {
  if (!context || !alcMakeContextCurrent(context.get())) {
    log.warning("audio: the output device refused a context, sound is off");
    return nullptr;
  }
  std::vector<ALuint> sources;
  alGetError();
  for (int i = 0; i < voices; ++i) {
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) break;  // the device mixes fewer voices: use what it gave
    sources.push_back(s);
  }
  if (sources.empty()) {
    log.warning("audio: the output device gave no voices, sound is off");
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(log, std::move(device), std::move(context), std::move(sources),
                                         render_samples);
}

}  // namespace

std::unique_ptr<VoiceBackend> open_openal(const Log& log, int voices) {
  quiet_sound_libraries();
  std::unique_ptr<ALCdevice, DeviceCloser> device(alcOpenDevice(nullptr));
  if (!device) {
    log.info("audio: sound is off because no sound output device was found");
    return nullptr;
  }
  std::unique_ptr<ALCcontext, ContextCloser> context(alcCreateContext(device.get(), nullptr));
  return make_backend(log, std::move(device), std::move(context), voices, nullptr);
}

std::unique_ptr<VoiceBackend> open_openal_loopback(const Log& log, int voices, int sample_rate,
                                                   std::string& why) {
  quiet_sound_libraries();
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    why = "OpenAL has no loopback device (ALC_SOFT_loopback)";
    return nullptr;
  }
  // Extension entry points are looked up, not linked, so an OpenAL without them still loads.
  auto open_loopback =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto is_format_supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render_samples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open_loopback || !is_format_supported || !render_samples) {
    why = "OpenAL's loopback functions are missing";
    return nullptr;
  }
  std::unique_ptr<ALCdevice, DeviceCloser> device(open_loopback(nullptr));
  if (!device) {
    why = "OpenAL refused to open a loopback device";
    return nullptr;
  }
  if (!is_format_supported(device.get(), sample_rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    why = "OpenAL's loopback device cannot mix " + std::to_string(sample_rate) + " Hz stereo float";
    return nullptr;
  }
  // Plain stereo panning (no head-related filtering), so a recording sounds the same everywhere.
  std::vector<ALCint> attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,           ALC_FREQUENCY,   sample_rate};
  if (alcIsExtensionPresent(device.get(), "ALC_SOFT_HRTF"))
    attrs.insert(attrs.end(), {ALC_HRTF_SOFT, ALC_FALSE});
  attrs.push_back(0);
  std::unique_ptr<ALCcontext, ContextCloser> context(alcCreateContext(device.get(), attrs.data()));
  auto backend = make_backend(log, std::move(device), std::move(context), voices, render_samples);
  if (!backend) why = "OpenAL's loopback device gave no context or voices";
  return backend;
}

}  // namespace engine::audio_detail
