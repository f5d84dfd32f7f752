#pragma once
// The sound output: sources that play clips, one listener, a master volume. Either OpenAL (a real
// device) or the null device, which plays nothing but keeps the same playing state, so headless runs
// and tests see sounds start, advance by dt x pitch and end.
//
// Sources share a fixed pool of voices. play() takes one voice per source; every play_one_shot() takes
// its own, so one-shots overlap. When the pool is full a new sound steals the oldest one-shot; looping
// and main sounds are never stolen.
//
// Single-threaded: every call comes from the game thread. Coordinates are the world's (left-handed,
// +Z forward); the OpenAL backend converts.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace engine {

namespace audio_detail {
class Mixer;
}

struct ListenerPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A sound emitter. Settings apply at once to what is playing. Moving it keeps its sounds; destroying it
// stops them. A source outliving its device stays harmless: it reports nothing playing.
class SoundEmitter {
 public:
  SoundEmitter() = default;  // detached: does nothing
  ~SoundEmitter();
  SoundEmitter(SoundEmitter&& other) noexcept;
  SoundEmitter& operator=(SoundEmitter&& other) noexcept;
  SoundEmitter(const SoundEmitter&) = delete;
  SoundEmitter& operator=(const SoundEmitter&) = delete;

  // A new clip stops the main sound; one-shots carry on.
  void set_clip(AudioClip clip);
  const AudioClip& clip() const;
  void set_volume(float volume);  // clamped to [0, 1]
  float volume() const;
  void set_loop(bool loop);
  bool loop() const;
  void set_pitch(float pitch);  // playback speed; clamped to [0.01, 8]
  float pitch() const;
  // A spatial source is heard from its position; otherwise it sits at the listener.
  void set_spatial(bool spatial);
  bool spatial() const;
  void set_position(const glm::vec3& position);
  glm::vec3 position() const;
  // Full volume within min_distance, fading with distance until max_distance.
  void set_distance_range(float min_distance, float max_distance);

  // Plays the clip from its start (restarting it if it plays or is paused). An empty clip plays nothing.
  void play();
  // Plays clip once at volume x volume_scale, alongside whatever else this source plays.
  void play_one_shot(const AudioClip& clip, float volume_scale = 1.0f);
  // Stops the main sound and every one-shot.
  void stop();
  // Holds the main sound and one-shots where they are; resume() continues them, play() restarts.
  void pause();
  void resume();
  // True while the main sound or any one-shot plays; false while paused.
  bool is_playing() const;
  bool is_paused() const;
  // Seconds into the main clip (0 when it does not play).
  double time() const;
  // False when detached or its device is gone.
  bool attached() const { return slot_ >= 0 && !mixer_.expired(); }

 private:
  friend class AudioDevice;
  SoundEmitter(std::weak_ptr<audio_detail::Mixer> mixer, int slot) : mixer_(std::move(mixer)), slot_(slot) {}
  std::weak_ptr<audio_detail::Mixer> mixer_;
  int slot_ = -1;
};

class AudioDevice {
 public:
  static constexpr int voice_pool_size = 32;

  // headless, or no output device to open, gives the null device (the latter logs one line).
  static AudioDevice open(const Log& log, bool headless);
  // A device that plays nothing by itself: render() mixes the next samples on request (OpenAL Soft's
  // loopback device). Nothing, with `why` set, when the library cannot give one.
  static std::optional<AudioDevice> open_loopback(const Log& log, int sample_rate, std::string& why);

  ~AudioDevice();
  AudioDevice(AudioDevice&&) noexcept;
  AudioDevice& operator=(AudioDevice&&) noexcept;

  bool is_null() const;
  SoundEmitter create_source();

  void set_listener(const ListenerPose& listener);
  const ListenerPose& listener() const;
  void set_master_volume(float volume);  // clamped to [0, 1]
  float master_volume() const;
  // Holds every sound where it is, over each source's own pause; sources still report playing.
  void set_paused(bool paused);
  bool paused() const;

  // Once per frame with the frame's real (unscaled) time: the null device advances its sounds, OpenAL
  // reports which ended. Ended sounds release their voices.
  void update(double dt);

  // Voices in use (playing or paused), for diagnostics.
  int active_voices() const;

  // Loopback devices only: mixes the next stereo.size() / 2 frames of everything playing into `stereo`
  // (interleaved left, right, in [-1, 1]) and moves the sounds on by that much; false elsewhere.
  bool render(std::span<float> stereo);

 private:
  explicit AudioDevice(std::shared_ptr<audio_detail::Mixer> mixer);
  std::shared_ptr<audio_detail::Mixer> mixer_;
};

}  // namespace engine
