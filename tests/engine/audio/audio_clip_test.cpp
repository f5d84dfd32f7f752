/*
 * Checks how AudioClip turns sound files and float buffers into 16-bit samples, and what it
 * reports when the data cannot be used. The file tests write their input through SoundFolder, load
 * it and compare the clip with what was written, while a LogCapture on the same Log counts the
 * lines produced. Length comes at load and samples at first use, so the two are checked apart.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "tests/engine/audio/sound_files.h"

namespace engine {
namespace {

struct FileCase {
  const char* file;
  int format;
  int channels;
  int rate;
  int frames;
};

// GoogleTest finds this by argument-dependent lookup and prints the file name for a failing case,
// so it must stay in FileCase's namespace.
void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.file;
}

class ClipFormats : public ::testing::TestWithParam<FileCase> {};

TEST_P(ClipFormats, LoadsLayoutLengthAndSamples) {
  const FileCase& c = GetParam();
  test::SoundFolder folder;
  const auto written = test::tone(c.frames, c.channels);
  Log log;
  LogCapture capture(log);

  const AudioClip clip = AudioClip::load(log, folder.write(c.file, c.format, c.channels, c.rate, written));

  EXPECT_TRUE(capture.lines().empty());
  ASSERT_FALSE(clip.empty());
  EXPECT_EQ(clip.name(), std::filesystem::path(c.file).stem().string());
  EXPECT_EQ(clip.channels(), c.channels);
  EXPECT_EQ(clip.sample_rate(), c.rate);
  EXPECT_EQ(clip.frames(), c.frames);
  EXPECT_DOUBLE_EQ(clip.length(), static_cast<double>(c.frames) / c.rate);
  // Stops the test on a mismatch, because the loop below indexes the clip by positions in the
  // written data.
  ASSERT_EQ(clip.samples().size(), written.size());
  // Lossy Ogg only has to keep the waveform's shape.
  const float tolerance = (c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG ? 0.1f : 0.001f;
  // The odd stride makes stereo checks alternate between channels: index 100 is left, 497 is
  // right.
  for (std::size_t i = 100; i < written.size(); i += 397)
    EXPECT_NEAR(clip.samples()[i] / 32768.0f, written[i], tolerance) << "sample " << i;
}

// The last argument names each case by its file stem, since a test name may not contain the dot of
// an extension.
INSTANTIATE_TEST_SUITE_P(
    Files, ClipFormats,
    ::testing::Values(FileCase{"mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 44100},
                      FileCase{"stereo_float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 22050, 11025},
                      FileCase{"voice.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 48000, 12000}),
    [](const auto& info) { return std::filesystem::path(info.param.file).stem().string(); });

// Scaled by 32768, 1.5 is 49152, which would wrap to -16384 in 16 bits; it has to stop at 32767.
// Even 1.0 lands one above the largest value.
TEST(AudioClip, FloatFilesClipInsteadOfWrapping) {
  test::SoundFolder folder;
  Log log;
  const AudioClip clip = AudioClip::load(
      log, folder.write("loud.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 8000, {1.5f, -1.5f, 0.0f, 1.0f}));
  ASSERT_EQ(clip.samples().size(), 4u);
  EXPECT_EQ(clip.samples()[0], 32767);
  EXPECT_EQ(clip.samples()[1], -32768);
  EXPECT_EQ(clip.samples()[2], 0);
  EXPECT_EQ(clip.samples()[3], 32767);
}

TEST(AudioClip, UnusableFilesGiveAnEmptyClipAndOneLine) {
  test::SoundFolder folder;
  { std::ofstream(folder.path("notes.wav")) << "this is not a sound"; }
  // A well-formed WAV, so only its four channels can be the reason for refusing it.
  folder.write("quad.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 8000, test::tone(100, 4));

  for (const char* file : {"missing.wav", "notes.wav", "quad.wav"}) {
    // A new log for each file, so the count of one line belongs to that file alone.
    Log log;
    LogCapture capture(log);
    const AudioClip clip = AudioClip::load(log, folder.path(file));
    EXPECT_TRUE(clip.empty()) << file;
    EXPECT_EQ(clip.length(), 0.0) << file;
    ASSERT_EQ(capture.lines().size(), 1u) << file;
    EXPECT_NE(capture.lines()[0].find(file), std::string::npos) << capture.lines()[0];
  }
}

TEST(AudioClip, SamplesUnreadableAtFirstUseLeaveTheLengthAndSayWhy) {
  // The header gives the length at load; the samples are read when first asked for, so a file that
  // went bad in between plays nothing and names itself, once.
  test::SoundFolder folder;
  const auto file = folder.write("shot.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, test::tone(800, 1));
  Log log;
  LogCapture capture(log);
  // The load has to come before the file is overwritten: 800 frames at 8000 Hz give the 0.1 s that
  // must survive.
  const AudioClip clip = AudioClip::load(log, file);
  { std::ofstream(file, std::ios::trunc) << "this is not a sound"; }

  EXPECT_FALSE(clip.empty());
  EXPECT_DOUBLE_EQ(clip.length(), 0.1);
  EXPECT_TRUE(clip.samples().empty());
  EXPECT_NE(clip.decode_error().find("cannot decode"), std::string::npos) << clip.decode_error();
  EXPECT_NE(clip.decode_error().find("shot.wav"), std::string::npos) << clip.decode_error();
  EXPECT_TRUE(capture.lines().empty()) << "the player of the clip logs it";
  const AudioClip good = AudioClip::load(
      log, folder.write("ok.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, test::tone(800, 1)));
  EXPECT_TRUE(good.decode_error().empty());
  EXPECT_EQ(good.samples().size(), 800u);
}

TEST(AudioClip, FromSamplesConvertsFloatAndSharesData) {
  // Six interleaved values in two channels make three frames, 0.003 s at 1000 Hz. Out-of-range
  // values are clamped and NaN becomes silence.
  const std::vector<float> pcm = {0.0f, 0.5f, -2.0f, std::nanf(""), 1.0f, -1.0f};
  const AudioClip clip = AudioClip::from_samples("beep", pcm, 2, 1000);
  EXPECT_EQ(clip.name(), "beep");
  EXPECT_EQ(clip.frames(), 3);
  EXPECT_DOUBLE_EQ(clip.length(), 0.003);
  const std::vector<std::int16_t> expected = {0, 16384, -32768, 0, 32767, -32768};
  EXPECT_EQ(std::vector<std::int16_t>(clip.samples().begin(), clip.samples().end()), expected);

  const AudioClip copy = clip;
  EXPECT_EQ(copy, clip);
  // Equality follows shared data, not content: a copy is equal, a second clip built from the same
  // values is not.
  EXPECT_NE(AudioClip::from_samples("beep", pcm, 2, 1000), clip);
  EXPECT_EQ(AudioClip(), AudioClip());
}

}  // namespace
}  // namespace engine
