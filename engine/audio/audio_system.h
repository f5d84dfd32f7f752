#pragma once
// The world's sound: owns the output device (OpenAL in a window, the null device headless or when no
// device opens) and the decoded clips. Sounds advance on real time, so a time scale of 0 (a pause
// menu, the slow-motion shot) holds nothing unless the game calls set_paused.
//
// Clip names, as scenes and game code write them:
//   "sounds/shot.wav"  a file under the data folder ("assets/" in front is accepted and dropped)
//   "shot"             sounds/shot.ogg, else sounds/shot.wav
// Absolute paths and ".." are refused. Each name is decoded once; a missing file logs one line and
// plays as silence of length 0.
//
// Recording (a WAV path given): the sound goes to OpenAL Soft's loopback device instead of a sound card,
// and each frame renders as much as game time moved on (see audio_recorder.h), headless or windowed.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_recorder.h"
#include "engine/core/string_hash.h"
#include "engine/core/world.h"

namespace engine {

// The file a clip name stands for (rules above), inside the data folder after links are followed and a
// regular file; nothing, with `why` set, otherwise.
std::optional<std::filesystem::path> find_sound_file(const std::filesystem::path& data_dir,
                                                     std::string_view name, std::string& why);

class AudioSystem : public WorldSystem {
 public:
  AudioSystem(World& world, bool headless, const std::filesystem::path& record_to = {});

  AudioDevice& device() { return device_; }
  bool is_null() const { return device_.is_null(); }

  const AudioClip& clip(std::string_view name);
  // Makes `name` answer with a clip made in code (generated sounds, tests).
  void add_clip(std::string name, AudioClip clip);
  // Where clip files are looked up; by default the world's data folder.
  void set_data_dir(std::filesystem::path dir) { data_dir_ = std::move(dir); }

  void set_paused(bool paused) { device_.set_paused(paused); }
  bool paused() const { return device_.paused(); }
  void set_master_volume(float volume) { device_.set_master_volume(volume); }
  // Scales every AudioSource whose `group` is `group`, from the next frame (or its next play); a group
  // never set is at 1.
  void set_group_volume(std::string_view group, float volume);
  float group_volume(std::string_view group) const;

  // Recording: why it cannot record (set from the start when the file or loopback device fails, or
  // later when a write fails); empty while it records or when it was not asked to.
  const std::string& recording_error() const { return recording_error_; }
  const AudioRecorder* recorder() const { return recorder_.get(); }

  // Where the world is heard from this frame (AudioListener calls it). A frame without a listener hears
  // from the object tagged "MainCamera", if any.
  void set_listener(const ListenerPose& pose);

  void input(World& world) override;
  void after_late_update(World& world) override;

 private:
  std::filesystem::path data_dir() const;
  AudioClip load(std::string_view name) const;

  World& world_;
  AudioDevice device_;
  std::unique_ptr<AudioRecorder> recorder_;
  std::string recording_error_;
  std::filesystem::path data_dir_;
  // Looked up by string_view every frame, so without building a string.
  StringMap<AudioClip> clips_;
  StringMap<float> group_volumes_;
  bool listener_set_ = false;
};

void register_audio_types(Registry& registry);

}  // namespace engine
