#pragma once
// Records what the world's sound mixes to a WAV file: a loopback device renders as much sound as game
// time has moved on, so the file runs in step with the game (a frozen game adds no samples, slow motion
// adds fewer) and a headless run of any speed records the same sound.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

typedef struct sf_private_tag SNDFILE;

namespace engine {

class AudioRecorder {
 public:
  static constexpr int sample_rate = 44100;

  // Creates (or replaces) the file as 16-bit stereo WAV. On failure ok() is false and error() says why.
  explicit AudioRecorder(const std::filesystem::path& path);
  ~AudioRecorder();
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  bool ok() const { return file_ != nullptr && error_.empty(); }
  const std::string& error() const { return error_; }

  // Renders from the device and writes until the file holds `seconds` of sound (never backwards).
  void record_until(AudioDevice& device, double seconds);
  std::int64_t frames_written() const { return written_; }

 private:
  struct Closer {
    void operator()(SNDFILE* f) const;
  };
  std::filesystem::path path_;
  std::unique_ptr<SNDFILE, Closer> file_;
  std::string error_;
  std::int64_t written_ = 0;
  std::vector<float> buffer_;
};

}  // namespace engine
