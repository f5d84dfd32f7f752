#pragma once
// Scene components over the world's AudioSystem. An AudioSource plays its own clip (play) and any
// number of overlapping extra clips (play_one_shot); the AudioListener on the main camera is where the
// world is heard from. Without an AudioSystem in the world they stay silent and report nothing playing.
//
// The fields are the truth: a change made to them directly (source->volume = 0) reaches the sound by
// the end of the frame, and at once on the next play call.
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio_device.h"
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace engine {

class AudioSystem;

namespace audio_detail {
// A copied component (instantiate) starts without sounds of its own.
template <class T>
struct FreshOnCopy {
  T value;
  FreshOnCopy() = default;
  FreshOnCopy(const FreshOnCopy&) {}
  FreshOnCopy& operator=(const FreshOnCopy&) { return *this; }
};
}  // namespace audio_detail

class AudioSource : public Component {
 public:
  std::string clip;  // a clip name (see audio_system.h); empty plays nothing
  float volume = 1.0f;
  bool loop = false;
  float pitch = 1.0f;
  bool play_on_awake = true;  // plays each time the source becomes enabled
  bool spatial = false;       // heard from the object's position instead of at the listener
  float min_distance = 1.0f;
  float max_distance = 500.0f;
  // A volume group ("effects", "music"...): the sound plays at volume x the group's volume, which the
  // game sets on the AudioSystem (see AudioSystem::set_group_volume). Empty: no group.
  std::string group;

  static void describe(TypeInfo<AudioSource>& t);

  // Restarts `clip` from its beginning.
  void play();
  // Plays another clip once at volume x volume_scale over whatever this source plays.
  void play_one_shot(std::string_view clip_name, float volume_scale = 1.0f);
  void stop();
  void pause();
  void unpause();
  // True while `clip` or any one-shot plays; false while paused.
  bool is_playing() const;
  bool is_paused() const;
  // Seconds of `clip`, or of the named clip.
  double clip_length() const;
  double clip_length(std::string_view clip_name) const;
  // Seconds into `clip` while it plays.
  double time() const;

  void on_enable();
  void on_disable();
  void late_update();

 private:
  struct Applied {
    float volume = -1, pitch = -1, min_distance = -1, max_distance = -1;
    bool loop = false, spatial = false;
    bool operator==(const Applied&) const = default;
  };
  struct Runtime {
    SoundEmitter emitter;
    std::string loaded_clip;
    Applied applied;
    std::optional<glm::vec3> applied_position;
  };
  AudioSystem* system() const;
  // Attached to the world's device and carrying the current fields; nullptr without an AudioSystem.
  SoundEmitter* synced_emitter();
  void op_play_one_shot(const std::string& clip_name) { play_one_shot(clip_name); }

  audio_detail::FreshOnCopy<Runtime> runtime_;
};

class AudioListener : public Component {
 public:
  static void describe(TypeInfo<AudioListener>&) {}
  void late_update();
};

}  // namespace engine
