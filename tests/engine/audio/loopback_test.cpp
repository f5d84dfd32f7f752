// OpenAL Soft's loopback device: what it renders is what the sources play, placed where they are.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_recorder.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// The sine's amplitude of 0.5 gives an RMS level of about 0.35 before any gain, well above the
// thresholds used below.
AudioClip tone(double seconds, int rate = 22050) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(2 * M_PI * 440.0 * double(i) / rate);
  return AudioClip::from_samples("tone", s, 1, rate);
}

struct Levels {
  double left = 0, right = 0;
};

// Pulls `frames` interleaved stereo frames from the device and returns the RMS level of each side.
// Rendering also moves playback on, so some tests make a call just to let a change settle and
// ignore its result.
Levels render(AudioDevice& device, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  EXPECT_TRUE(device.render(out));
  Levels l;
  for (int i = 0; i < frames; ++i) {
    l.left += double(out[2 * i]) * out[2 * i];
    l.right += double(out[2 * i + 1]) * out[2 * i + 1];
  }
  l.left = std::sqrt(l.left / frames);
  l.right = std::sqrt(l.right / frames);
  return l;
}

class Loopback : public ::testing::Test {
 protected:
  Loopback() {
    std::string why;
    auto d = AudioDevice::open_loopback(log, AudioRecorder::sample_rate, why);
    // A constructor cannot use ASSERT, so the failure is recorded here and each test checks the
    // optional before using it.
    if (!d) ADD_FAILURE() << why;
    if (d) device.emplace(std::move(*d));
  }
  Log log;
  std::optional<AudioDevice> device;
};

TEST_F(Loopback, RendersWhatPlaysAndNothingAtVolumeZero) {
  ASSERT_TRUE(device);
  SoundEmitter s = device->create_source();
  EXPECT_LT(render(*device, 4410).left, 1e-6);  // nothing plays yet
  s.play_one_shot(tone(1.0));
  EXPECT_GT(render(*device, 4410).left, 0.05);
  s.set_volume(0);
  render(*device, 512);  // the gain change takes effect within one mixing block
  EXPECT_LT(render(*device, 4410).left, 1e-6);
}

TEST_F(Loopback, SpatialSourceIsHeardFromItsSideAndFadesWithDistance) {
  ASSERT_TRUE(device);
  device->set_listener({});  // at the origin facing +Z: +X is to the right
  SoundEmitter s = device->create_source();
  s.set_spatial(true);
  s.set_distance_range(2, 500);
  s.set_clip(tone(2.0));
  // Looping keeps the tone from running out while the levels are measured.
  s.set_loop(true);
  s.set_position({5, 0, 0});
  s.play();
  // Thrown away, so the change just made does not blur the measurement that follows.
  render(*device, 1024);
  const Levels near_right = render(*device, 4410);
  EXPECT_GT(near_right.right, 2 * near_right.left);
  s.set_position({-40, 0, 0});
  render(*device, 1024);
  const Levels far_left = render(*device, 4410);
  EXPECT_GT(far_left.left, 2 * far_left.right);
  // The source went from 5 to 40 units away, eight times as far; a drop to below a third leaves
  // room for the exact falloff.
  EXPECT_LT(far_left.left, near_right.right / 3);
}

TEST_F(Loopback, RecorderWritesAsMuchAsTimeHasRunAndNeverGoesBack) {
  ASSERT_TRUE(device);
  const auto path = std::filesystem::temp_directory_path() / "sky_loopback_recorder_test.wav";
  {
    AudioRecorder rec(path);
    ASSERT_TRUE(rec.ok()) << rec.error();
    rec.record_until(*device, 0.5);
    rec.record_until(*device, 0.25);  // time never runs back: nothing more
    // The first call wrote half a second and the second nothing, so this adds the other half: one
    // second in total, which is sample_rate frames.
    rec.record_until(*device, 1.0);
    EXPECT_EQ(rec.frames_written(), AudioRecorder::sample_rate);
  }
  SF_INFO info{};
  // Opened only after the recorder's block has ended, so the file is complete when its header is
  // read.
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.frames, AudioRecorder::sample_rate);
  EXPECT_EQ(info.channels, 2);
  sf_close(f);
  std::filesystem::remove(path);
  EXPECT_FALSE(AudioRecorder(path.parent_path() / "no_such_dir" / "x.wav").ok());
}

}  // namespace
}  // namespace engine
