#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>
#include <vector>

namespace engine {

struct AudioClip::Data {
  std::string name;
  int channels = 0;
  int sample_rate = 0;
  std::vector<std::int16_t> samples;
};

namespace {

const std::string& empty_name() {
  static const std::string name;
  return name;
}

struct SndfileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};

// Scaling by 2^15 keeps 16-bit sources exact through libsndfile's float reads; +1.0 clips to 32767.
std::int16_t to_pcm16(float s) {
  if (std::isnan(s)) return 0;
  const long v = std::lrint(std::clamp(s, -1.0f, 1.0f) * 32768.0f);
  return static_cast<std::int16_t>(std::min(v, 32767L));
}

bool valid_layout(std::size_t sample_count, int channels, int sample_rate) {
  return (channels == 1 || channels == 2) && sample_rate > 0 && sample_count % channels == 0;
}

}  // namespace

AudioClip AudioClip::load(const Log& log, const std::filesystem::path& path) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) {
    log.warning("audio: cannot read '" + path.string() + "': " + sf_strerror(nullptr));
    return {};
  }
  if (info.channels != 1 && info.channels != 2) {
    log.warning("audio: '" + path.string() + "' has " + std::to_string(info.channels) +
                " channels, only mono and stereo are played");
    return {};
  }
  auto data = std::make_shared<Data>();
  data->name = path.stem().string();
  data->channels = info.channels;
  data->sample_rate = info.samplerate;
  // Some formats report no frame count up front, so read in chunks until the decoder runs dry.
  constexpr sf_count_t chunk_frames = 16384;
  if (info.frames > 0 && info.frames < (sf_count_t{1} << 31))
    data->samples.reserve(info.frames * info.channels);
  // Reading as float normalises every encoding to [-1, 1]; libsndfile's 16-bit reads of float files
  // do not scale.
  std::vector<float> chunk(chunk_frames * info.channels);
  for (;;) {
    const sf_count_t got = sf_readf_float(file.get(), chunk.data(), chunk_frames);
    if (got <= 0) break;
    std::transform(chunk.begin(), chunk.begin() + got * info.channels, std::back_inserter(data->samples),
                   to_pcm16);
  }
  if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
    log.warning("audio: cannot decode '" + path.string() + "': " + sf_strerror(file.get()));
    return {};
  }
  if (data->samples.empty()) return {};
  return AudioClip(std::move(data));
}

AudioClip AudioClip::from_samples(std::string name, std::span<const float> interleaved, int channels,
                                  int sample_rate) {
  std::vector<std::int16_t> pcm(interleaved.size());
  std::transform(interleaved.begin(), interleaved.end(), pcm.begin(), to_pcm16);
  return from_samples(std::move(name), std::span<const std::int16_t>(pcm), channels, sample_rate);
}

AudioClip AudioClip::from_samples(std::string name, std::span<const std::int16_t> interleaved, int channels,
                                  int sample_rate) {
  assert(valid_layout(interleaved.size(), channels, sample_rate));
  if (!valid_layout(interleaved.size(), channels, sample_rate) || interleaved.empty()) return {};
  auto data = std::make_shared<Data>();
  data->name = std::move(name);
  data->channels = channels;
  data->sample_rate = sample_rate;
  data->samples.assign(interleaved.begin(), interleaved.end());
  return AudioClip(std::move(data));
}

const std::string& AudioClip::name() const {
  return data_ ? data_->name : empty_name();
}

double AudioClip::length() const {
  return data_ ? static_cast<double>(frames()) / data_->sample_rate : 0.0;
}

int AudioClip::channels() const {
  return data_ ? data_->channels : 0;
}

int AudioClip::sample_rate() const {
  return data_ ? data_->sample_rate : 0;
}

std::int64_t AudioClip::frames() const {
  return data_ ? static_cast<std::int64_t>(data_->samples.size()) / data_->channels : 0;
}

std::span<const std::int16_t> AudioClip::samples() const {
  return data_ ? std::span<const std::int16_t>(data_->samples) : std::span<const std::int16_t>();
}

}  // namespace engine
