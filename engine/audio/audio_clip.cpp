#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>
#include <mutex>
#include <vector>

namespace engine {

struct AudioClip::Data {
  std::string name;
  int channels = 0;
  int sample_rate = 0;
  std::int64_t frames = 0;
  // A file whose length its header gives is decoded on first use of its samples: a silent device only
  // ever asks for the length, and a long piece of music need not hold up the scene that names it.
  std::filesystem::path source;
  mutable std::once_flag decode_once;
  mutable std::vector<std::int16_t> samples;
  mutable std::string error;  // why decoding failed, once it has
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

namespace {

// Reads every frame as float (which normalises every encoding to [-1, 1]; libsndfile's 16-bit reads of
// float files do not scale). Some formats report no frame count up front, so it reads in chunks until
// the decoder runs dry. Returns the error, empty on success.
std::string decode(SNDFILE* file, const SF_INFO& info, std::vector<std::int16_t>& out) {
  constexpr sf_count_t chunk_frames = 16384;
  if (info.frames > 0 && info.frames < (sf_count_t{1} << 31)) out.reserve(info.frames * info.channels);
  std::vector<float> chunk(chunk_frames * info.channels);
  for (;;) {
    const sf_count_t got = sf_readf_float(file, chunk.data(), chunk_frames);
    if (got <= 0) break;
    std::transform(chunk.begin(), chunk.begin() + got * info.channels, std::back_inserter(out), to_pcm16);
  }
  if (sf_error(file) != SF_ERR_NO_ERROR) return sf_strerror(file);
  if (out.empty()) return "no samples";
  return {};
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
  if (info.frames > 0 && info.frames < (sf_count_t{1} << 31) && info.samplerate > 0) {
    data->frames = info.frames;
    data->source = path;
    return AudioClip(std::move(data));
  }
  if (const std::string why = decode(file.get(), info, data->samples); !why.empty()) {
    log.warning("audio: cannot decode '" + path.string() + "': " + why);
    return {};
  }
  data->frames = static_cast<std::int64_t>(data->samples.size()) / info.channels;
  return AudioClip(std::move(data));
}

const std::string& AudioClip::decode_error() const {
  if (!data_) return empty_name();
  std::call_once(data_->decode_once, [d = data_.get()] {
    if (d->source.empty()) return;
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(d->source.c_str(), SFM_READ, &info));
    const std::string why = !file                          ? sf_strerror(nullptr)
                            : info.channels != d->channels ? std::string("the file changed")
                                                           : decode(file.get(), info, d->samples);
    if (!why.empty()) {
      d->samples.clear();
      d->error = "audio: cannot decode '" + d->source.string() + "': " + why;
    }
  });
  return data_->error;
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
  data->frames = static_cast<std::int64_t>(interleaved.size()) / channels;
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
  return data_ ? data_->frames : 0;
}

std::span<const std::int16_t> AudioClip::samples() const {
  if (!data_) return {};
  decode_error();
  return data_->samples;
}

}  // namespace engine
