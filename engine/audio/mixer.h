#pragma once
// Internal: the voice bookkeeping both devices share, and the interface a sound library plugs into.
// Without a backend the mixer is the null device and keeps each voice's time itself.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/slot_pool.h"

namespace engine::audio_detail {

struct VoiceParams {
  float gain = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool spatial = false;
  glm::vec3 position{0.0f};
  float min_distance = 1.0f;
  float max_distance = 500.0f;
};

class VoiceBackend {
 public:
  virtual ~VoiceBackend() = default;
  virtual int voice_count() const = 0;
  // Starts the voice from the clip's beginning; false if the library refused it.
  virtual bool start(int voice, const AudioClip& clip, const VoiceParams& params) = 0;
  virtual void set_params(int voice, const VoiceParams& params) = 0;
  // Stops and lets go of the clip.
  virtual void stop(int voice) = 0;
  virtual void pause(int voice) = 0;
  virtual void resume(int voice) = 0;
  // For a started voice: false once the library has played it to its end; otherwise its position.
  virtual bool refresh(int voice, double& time) = 0;
  virtual void set_listener(const ListenerPose& listener, float master_volume) = 0;
  // Called once per update after voices are released: drop uploads of clips nobody holds any more.
  virtual void collect() {}
  // A loopback device mixes the next stereo.size() / 2 frames into `stereo` (interleaved left, right);
  // false for a device that plays to a sound card by itself.
  virtual bool render(std::span<float> /*stereo*/) { return false; }
};

struct SourceState {
  AudioClip clip;
  float volume = 1.0f;
  bool loop = false;
  float pitch = 1.0f;
  bool spatial = false;
  glm::vec3 position{0.0f};
  float min_distance = 1.0f;
  float max_distance = 500.0f;
  bool paused = false;
  int main_voice = -1;
};

struct Voice {
  int source = -1;  // -1: free
  bool one_shot = false;
  AudioClip clip;
  float volume_scale = 1.0f;
  double time = 0.0;
  std::uint64_t started = 0;  // start order; the smallest one-shot is stolen first
};

class Mixer {
 public:
  Mixer(const Log& log, std::unique_ptr<VoiceBackend> backend);
  ~Mixer();

  bool is_null() const { return backend_ == nullptr; }

  int add_source();
  void remove_source(int slot);
  SourceState& source(int slot);
  const SourceState& source(int slot) const;
  // Pushes changed settings of the source to its voices.
  void apply(int slot);

  void play(int slot);
  void play_one_shot(int slot, const AudioClip& clip, float volume_scale);
  void stop(int slot);
  void set_paused(int slot, bool paused);
  bool is_playing(int slot) const;
  double time(int slot) const;
  void stop_main(int slot);

  void set_listener(const ListenerPose& listener);
  const ListenerPose& listener() const { return listener_; }
  void set_master_volume(float volume);
  float master_volume() const { return master_volume_; }

  void set_all_paused(bool paused);
  bool all_paused() const { return all_paused_; }

  void update(double dt);
  int active_voices() const;
  bool render(std::span<float> stereo) { return backend_ && backend_->render(stereo); }

 private:
  int acquire_voice(const AudioClip& clip);
  bool start_voice(int v, int slot, const AudioClip& clip, bool one_shot, float volume_scale);
  void release_voice(int v);
  VoiceParams params(const Voice& voice) const;

  const Log& log_;
  std::unique_ptr<VoiceBackend> backend_;
  SlotPool<SourceState> sources_;
  SourceState unused_;  // what source() hands back, reset, for a slot that is not in use
  std::vector<Voice> voices_;
  std::uint64_t next_start_ = 1;
  ListenerPose listener_;
  float master_volume_ = 1.0f;
  bool all_paused_ = false;
};

// The OpenAL device, or null (with one log line) when none can be opened.
std::unique_ptr<VoiceBackend> open_openal(const Log& log, int voices);
// OpenAL Soft's loopback device mixing stereo float at `sample_rate`; null with `why` set when the
// library lacks it or refuses.
std::unique_ptr<VoiceBackend> open_openal_loopback(const Log& log, int voices, int sample_rate,
                                                   std::string& why);

}  // namespace engine::audio_detail
