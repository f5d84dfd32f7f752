/*
 * Turns a running total of seconds into sound pulled from the device and written to a 16-bit
 * stereo file. Errors stick: after the first one, later calls write nothing.
 */
#include "engine/audio/audio_recorder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace engine {

void AudioRecorder::Closer::operator()(SNDFILE* f) const {
  sf_close(f);
}

AudioRecorder::AudioRecorder(const std::filesystem::path& path) : path_(path) {
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  file_.reset(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file_) {
    error_ = "cannot write '" + path.string() + "': " + sf_strerror(nullptr);
    return;
  }
  // Float samples beyond [-1, 1] are clipped rather than wrapped.
  sf_command(file_.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioRecorder::~AudioRecorder() = default;

void AudioRecorder::record_until(AudioDevice& device, double seconds) {
  // Written as a negation so that NaN is turned away too.
  if (!ok() || !(seconds > 0)) return;
  // The target counts from the start of the file, not from the last call, so rounding does not add
  // up over frames. For 0.5 seconds it is 22050 frames: five chunks of 4096, then one of 1570.
  const auto target = static_cast<std::int64_t>(std::llround(seconds * sample_rate));
  constexpr std::int64_t chunk = 4096;
  while (written_ < target) {
    const std::int64_t n = std::min(chunk, target - written_);
    buffer_.assign(static_cast<std::size_t>(n * 2), 0.0f);
    if (!device.render(buffer_)) {
      error_ = "the sound device cannot render for '" + path_.string() + "'";
      return;
    }
    if (sf_writef_float(file_.get(), buffer_.data(), n) != n) {
      error_ = "cannot write '" + path_.string() + "': " + sf_strerror(file_.get());
      return;
    }
    written_ += n;
  }
}

}  // namespace engine
