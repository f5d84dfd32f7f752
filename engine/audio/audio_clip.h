#pragma once
// A decoded sound: interleaved 16-bit PCM, mono or stereo, at the file's own sample rate (the device
// resamples). Copies share the samples, so a clip is cheap to hand to any number of sources.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/core/log.h"

namespace engine {

class AudioClip {
 public:
  // The empty clip: length 0, plays nothing.
  AudioClip() = default;

  // Opens a WAV, Ogg (or any format libsndfile reads). A missing or unreadable file, or one with more
  // than two channels, logs one line and gives the empty clip. The name is the file's stem. A file whose
  // header gives its length is decoded on the first use of its samples (a silent device never asks for
  // them); one that does not is decoded now, and logs and gives the empty clip when that fails.
  static AudioClip load(const Log& log, const std::filesystem::path& path);

  // Interleaved samples; float samples are in [-1, 1] and are clipped beyond it. channels is 1 or 2,
  // sample_rate > 0 and the sample count a whole number of frames.
  static AudioClip from_samples(std::string name, std::span<const float> interleaved, int channels,
                                int sample_rate);
  static AudioClip from_samples(std::string name, std::span<const std::int16_t> interleaved, int channels,
                                int sample_rate);

  bool empty() const { return frames() == 0; }
  const std::string& name() const;
  double length() const;  // seconds
  int channels() const;
  int sample_rate() const;
  std::int64_t frames() const;
  // Decodes the file on first use (thread-safe); empty when decoding failed.
  std::span<const std::int16_t> samples() const;
  // Decodes as samples() does: why the file's samples could not be read ("audio: cannot decode ..."),
  // or empty.
  const std::string& decode_error() const;

  // True when both are copies of the same decoded sound (or both empty).
  friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }

  struct Data;
  // The shared samples, for backends that upload them once per decoded sound.
  const std::shared_ptr<const Data>& data() const { return data_; }

 private:
  explicit AudioClip(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
  std::shared_ptr<const Data> data_;
};

}  // namespace engine
