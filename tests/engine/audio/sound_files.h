/*
 * Gives a test its own folder under the system's temporary directory and fills it with generated
 * sound files. tone makes interleaved samples, write encodes them with libsndfile and returns the
 * path, and the folder is deleted with its SoundFolder.
 */
#pragma once
// Writes small sound files with libsndfile into a per-test temporary folder.
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine::test {

class SoundFolder {
 public:
  SoundFolder() {
    // This is null outside a running test, so a SoundFolder must be created inside one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterized names contain slashes, as in Files/ClipFormats, which would otherwise become
    // nested folders.
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("sky_audio_" + name);
    // Clears what an interrupted run may have left behind.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~SoundFolder() { std::filesystem::remove_all(dir_); }

  std::filesystem::path path(const std::string& file) const { return dir_ / file; }

  // Interleaved float samples in the given container/encoding, e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16.
  std::filesystem::path write(const std::string& file, int format, int channels, int rate,
                              const std::vector<float>& samples) const {
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    const auto p = path(file);
    SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
    // With no handle to ask, sf_strerror(nullptr) reports why the open failed.
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (!f) return p;
    // The count is in frames, not values: 400 samples in four channels are 100 frames.
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    sf_close(f);
    return p;
  }

 private:
  std::filesystem::path dir_;
};

// A sine of `frames` frames, the same in every channel.
inline std::vector<float> tone(int frames, int channels, float amplitude = 0.5f) {
  std::vector<float> s(static_cast<std::size_t>(frames) * channels);
  // Frame i fills the slots from i * channels on, so frame 3 in stereo goes to 6 and 7.
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[i * channels + c] = amplitude * static_cast<float>(std::sin(i * 0.05));
  return s;
}

}  // namespace engine::test
