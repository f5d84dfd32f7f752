/*
 * Finds clips by name, keeps them for reuse, and drives the device once per frame. input moves
 * playback on by unscaled time; after_late_update settles the listener and, when recording,
 * renders up to the current game time. A clip name goes through find_sound_file to a path, load
 * decodes it, and the result stays in the cache. The first recording error ends recording for
 * good.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/audio/audio_components.h"
#include "engine/data/data_files.h"
#include "engine/data/scene_loader.h"

namespace engine {

namespace {

bool escapes_data_dir(const std::filesystem::path& p) {
  if (p.is_absolute() || p.has_root_name()) return true;
  // Compares whole parts, so a file called "a..b" passes and only a part that is exactly ".." is
  // refused.
  for (const auto& part : p)
    if (part == "..") return true;
  return false;
}

}  // namespace

namespace {

AudioDevice open_device(const Log& log, bool headless, bool loopback, std::string& why) {
  if (loopback)
    if (auto device = AudioDevice::open_loopback(log, AudioRecorder::sample_rate, why))
      return std::move(*device);
  // A recording run whose loopback device fails asks for the null device even in a window, not for
  // the sound card.
  return AudioDevice::open(log, headless || loopback);
}

}  // namespace

AudioSystem::AudioSystem(World& world, bool headless, const std::filesystem::path& record_to)
    : world_(world), device_(open_device(world.log(), headless, !record_to.empty(), recording_error_)) {
  if (record_to.empty() || !recording_error_.empty()) return;
  recorder_ = std::make_unique<AudioRecorder>(record_to);
  recording_error_ = recorder_->error();
}

void AudioSystem::input(World& world) {
  device_.update(world.time().unscaled_delta_time);
}

void AudioSystem::set_listener(const ListenerPose& pose) {
  device_.set_listener(pose);
  listener_set_ = true;
}

void AudioSystem::after_late_update(World& world) {
  // The camera stands in only when set_listener was not called since this last ran. The pose is
  // settled before recording so that the frame is rendered from where the listener is now.
  if (!listener_set_)
    if (const GameObject* camera = world.find_with_tag("MainCamera"))
      device_.set_listener({camera->transform().position(), camera->transform().rotation()});
  listener_set_ = false;
  if (recorder_ && recording_error_.empty()) {
    recorder_->record_until(device_, world.time().time);
    if (!recorder_->ok()) {
      recording_error_ = recorder_->error();
      world.log().error("audio: recording stopped: " + recording_error_);
    }
  }
}

std::filesystem::path AudioSystem::data_dir() const {
  if (!data_dir_.empty()) return data_dir_;
  if (const DataLoader* loader = world_.data_loader()) return loader->data_dir();
  return {};
}

const AudioClip& AudioSystem::clip(std::string_view name) {
  static const AudioClip none;
  if (name.empty()) return none;
  auto it = clips_.find(name);
  // A failed load is stored too, so a bad name warns once and is not tried again, even after
  // set_data_dir changes the folder.
  if (it == clips_.end()) it = clips_.emplace(std::string(name), load(name)).first;
  return it->second;
}

void AudioSystem::set_group_volume(std::string_view group, float volume) {
  // std::clamp would let NaN through, so NaN is turned into silence first.
  group_volumes_.insert_or_assign(std::string(group),
                                  std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f));
}

float AudioSystem::group_volume(std::string_view group) const {
  const auto it = group_volumes_.find(group);
  return it == group_volumes_.end() ? 1.0f : it->second;
}

void AudioSystem::add_clip(std::string name, AudioClip clip) {
  clips_.insert_or_assign(std::move(name), std::move(clip));
}

std::optional<std::filesystem::path> find_sound_file(const std::filesystem::path& data_dir,
                                                     std::string_view name, std::string& why) {
  std::string_view rel = name;
  if (rel.starts_with("assets/")) rel.remove_prefix(7);
  const std::filesystem::path path(rel);
  // Checked after the prefix is gone: "assets//x.wav" has become "/x.wav" by now, and that must
  // not pass as a relative path.
  if (escapes_data_dir(path)) return why = "is outside the data folder", std::nullopt;
  if (!path.has_parent_path() && !path.has_extension()) {
    for (const char* ext : {".ogg", ".wav"}) {
      if (auto file = resolve_data_file(data_dir, "sounds/" + path.string() + ext, why)) return file;
      // Only a missing file moves on to the next extension. An .ogg that fails for another reason
      // ends the search, so a .wav cannot hide it. The text compared must match what
      // resolve_data_file sets.
      if (why != "no such file")
        return why = "cannot read 'sounds/" + path.string() + ext + "': " + why, std::nullopt;
    }
    return why = "no sound named '" + std::string(name) + "' in " + (data_dir / "sounds").string(),
           std::nullopt;
  }
  auto file = resolve_data_file(data_dir, path, why);
  if (!file) why = "cannot read '" + path.string() + "': " + why;
  return file;
}

AudioClip AudioSystem::load(std::string_view name) const {
  std::string why;
  if (const auto file = find_sound_file(data_dir(), name, why)) return AudioClip::load(world_.log(), *file);
  // The "is outside" message lacks the clip name, so it is added here. The test depends on the
  // wording in find_sound_file.
  world_.log().warning(why.starts_with("is outside") ? "audio: clip '" + std::string(name) + "' " + why
                                                     : "audio: " + why);
  return {};
}

void register_audio_types(Registry& registry) {
  registry.add<AudioSource>("AudioSource");
  registry.add<AudioListener>("AudioListener");
}

}  // namespace engine
