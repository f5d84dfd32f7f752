/*
 * Exercises AudioDevice and the SoundEmitter handles it creates, without a world or components.
 * Each sounding clip takes a voice from a pool of fixed size, and the null device moves its sounds
 * on by the seconds passed to update. Tests start sounds, advance the device by known amounts and
 * compare is_playing, time and active_voices. One last test repeats the main operations on the
 * OpenAL backend.
 */
#include "engine/audio/audio_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// Silence of exactly `seconds` at 1 kHz; steps of 1/8 s then add up without rounding.
AudioClip clip_of(double seconds, const char* name = "clip") {
  // Every call builds new sample data, so two clips of the same length still count as different
  // clips.
  const std::vector<std::int16_t> pcm(static_cast<std::size_t>(seconds * 1000), 0);
  return AudioClip::from_samples(name, pcm, 1, 1000);
}

// Updates in steps of dt until `seconds` is reached: 3.25 s takes 26 steps. A duration that is no
// multiple of dt runs over, so 0.3 s would advance 0.375 s.
void run(AudioDevice& device, double seconds, double dt = 0.125) {
  for (double t = 0; t < seconds; t += dt) device.update(dt);
}

class NullDevice : public ::testing::Test {
 protected:
  // The log comes first because the capture and the device are built from it, and members are
  // destroyed in reverse order.
  Log log;
  LogCapture capture{log};
  AudioDevice device = AudioDevice::open(log, /*headless=*/true);
};

TEST_F(NullDevice, HeadlessOpensTheNullDeviceQuietly) {
  EXPECT_TRUE(device.is_null());
  EXPECT_TRUE(capture.lines().empty());
}

// WithParamInterface adds only the parameter, because NullDevice already derives from Test and
// TestWithParam would bring in a second Test base.
class PitchedPlayback : public NullDevice, public ::testing::WithParamInterface<float> {};

TEST_P(PitchedPlayback, PlaysForLengthOverPitchThenStops) {
  const float pitch = GetParam();
  SoundEmitter source = device.create_source();
  source.set_clip(clip_of(1.0));
  source.set_pitch(pitch);
  source.play();
  EXPECT_TRUE(source.is_playing());

  // At pitch 2 the clip lasts 0.5 s: after 0.375 s its time is 0.75, and the final update takes it
  // to 1.0. Time is in clip seconds, not in seconds heard, and goes back to zero at the end.
  const double lasts = 1.0 / pitch;
  run(device, lasts - 0.125);
  EXPECT_TRUE(source.is_playing());
  EXPECT_DOUBLE_EQ(source.time(), (lasts - 0.125) * pitch);
  device.update(0.125);
  EXPECT_FALSE(source.is_playing());
  EXPECT_EQ(source.time(), 0.0);
  EXPECT_EQ(device.active_voices(), 0);
}

// Powers of two keep each duration a whole number of 1/8 s steps.
INSTANTIATE_TEST_SUITE_P(Pitches, PitchedPlayback, ::testing::Values(1.0f, 2.0f, 0.5f));

TEST_F(NullDevice, LoopingKeepsPlayingAndWrapsTime) {
  SoundEmitter source = device.create_source();
  source.set_clip(clip_of(1.0));
  source.set_loop(true);
  source.play();
  // Three full passes and 0.25 s of a fourth.
  run(device, 3.25);
  EXPECT_TRUE(source.is_playing());
  EXPECT_DOUBLE_EQ(source.time(), 0.25);

  source.set_loop(false);  // the current pass finishes, then it stops
  // 0.25 plus 0.625 puts the time at 0.875, still inside the current pass; the next update reaches
  // its end.
  run(device, 0.625);
  EXPECT_TRUE(source.is_playing());
  device.update(0.125);
  EXPECT_FALSE(source.is_playing());
}

TEST_F(NullDevice, OneShotsOverlapEachOtherAndTheMainSound) {
  SoundEmitter source = device.create_source();
  source.set_clip(clip_of(2.0, "music"));
  source.play();
  const AudioClip shot = clip_of(0.5, "shot");
  source.play_one_shot(shot, 0.5f);
  device.update(0.25);
  source.play_one_shot(shot);
  // The main sound and two shots. The first shot started at 0 and ends at 0.5 s; the second
  // started at 0.25 and ends at 0.75 s.
  EXPECT_EQ(device.active_voices(), 3);

  device.update(0.25);  // the first shot ends, the second and the main sound carry on
  EXPECT_EQ(device.active_voices(), 2);
  device.update(0.25);
  EXPECT_EQ(device.active_voices(), 1);
  EXPECT_TRUE(source.is_playing());
  EXPECT_DOUBLE_EQ(source.time(), 0.75);

  source.play_one_shot(shot);
  source.stop();
  EXPECT_FALSE(source.is_playing());
  EXPECT_EQ(device.active_voices(), 0);
}

TEST_F(NullDevice, OneShotsAloneMakeTheSourcePlay) {
  SoundEmitter source = device.create_source();
  source.play_one_shot(clip_of(0.5));
  EXPECT_TRUE(source.is_playing());
  EXPECT_EQ(source.time(), 0.0);  // time follows the main clip only
  run(device, 0.5);
  EXPECT_FALSE(source.is_playing());
}

TEST_F(NullDevice, FullPoolStealsTheOldestOneShotNeverAMainSound) {
  SoundEmitter music = device.create_source();
  music.set_clip(clip_of(10.0));
  music.play();  // oldest voice of all
  // The oldest one-shot gets an emitter of its own, so losing its voice shows in
  // first.is_playing().
  SoundEmitter first = device.create_source();
  first.play_one_shot(clip_of(10.0));  // oldest one-shot
  SoundEmitter crowd = device.create_source();
  const AudioClip shot = clip_of(10.0);
  while (device.active_voices() < AudioDevice::voice_pool_size) crowd.play_one_shot(shot);

  // The pool is full now, so this shot needs a voice taken from another. The music is older than
  // any shot yet keeps its voice, and the replacement is not logged.
  crowd.play_one_shot(shot);
  EXPECT_EQ(device.active_voices(), AudioDevice::voice_pool_size);
  EXPECT_TRUE(music.is_playing());
  EXPECT_FALSE(first.is_playing());
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(NullDevice, PoolFullOfMainSoundsRefusesWithOneLine) {
  std::vector<SoundEmitter> sources;
  const AudioClip clip = clip_of(10.0);
  for (int i = 0; i < AudioDevice::voice_pool_size; ++i) {
    // Growing the vector moves emitters that are already playing, so their sounds must follow
    // them.
    sources.push_back(device.create_source());
    sources.back().set_clip(clip);
    sources.back().play();
  }
  SoundEmitter late = device.create_source();
  // No voice may be taken from a main sound, so the shot is dropped; its clip name identifies the
  // logged line.
  late.play_one_shot(clip_of(1.0, "late"));
  EXPECT_FALSE(late.is_playing());
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.lines()[0].find("'late'"), std::string::npos);
  for (const SoundEmitter& s : sources) EXPECT_TRUE(s.is_playing());
}

TEST_F(NullDevice, PauseHoldsTimeResumeContinuesPlayRestarts) {
  SoundEmitter source = device.create_source();
  source.set_clip(clip_of(1.0));
  source.play();
  device.update(0.25);
  source.pause();
  EXPECT_FALSE(source.is_playing());
  EXPECT_TRUE(source.is_paused());
  // Five seconds would finish the clip several times over if the pause let time through.
  run(device, 5.0);
  EXPECT_DOUBLE_EQ(source.time(), 0.25);
  source.resume();
  EXPECT_TRUE(source.is_playing());
  device.update(0.25);
  EXPECT_DOUBLE_EQ(source.time(), 0.5);
  // Playing again while playing restarts the main sound from zero and does not add a second voice.
  source.play();
  EXPECT_EQ(source.time(), 0.0);
  EXPECT_EQ(device.active_voices(), 1);
}

TEST_F(NullDevice, ChangingTheClipStopsTheMainSoundOnly) {
  SoundEmitter source = device.create_source();
  const AudioClip a = clip_of(1.0);
  source.set_clip(a);
  source.play();
  source.set_clip(a);  // same clip: no interruption
  EXPECT_EQ(device.active_voices(), 1);
  source.play_one_shot(clip_of(1.0));
  // Same length but separate data, so this counts as a change: the main sound stops and the one
  // voice left is the one-shot.
  source.set_clip(clip_of(1.0));
  EXPECT_EQ(device.active_voices(), 1);
  EXPECT_TRUE(source.is_playing());
  EXPECT_EQ(source.time(), 0.0);
}

TEST_F(NullDevice, EmptyClipPlaysNothing) {
  SoundEmitter source = device.create_source();
  // No clip has been set, so there is nothing to start and no voice is taken.
  source.play();
  source.play_one_shot(AudioClip());
  EXPECT_FALSE(source.is_playing());
  EXPECT_EQ(device.active_voices(), 0);
}

TEST_F(NullDevice, SettingsAreClampedAndKeptPerSource) {
  SoundEmitter a = device.create_source();
  SoundEmitter b = device.create_source();
  // The two sources push volume and pitch past opposite limits: volume is held to 0 to 1 and pitch
  // to 0.01 to 8. A pitch of zero or less could never carry a clip to its end.
  a.set_volume(3.0f);
  a.set_pitch(-1.0f);
  b.set_volume(-1.0f);
  b.set_pitch(100.0f);
  b.set_spatial(true);
  b.set_position({1, 2, 3});
  EXPECT_EQ(a.volume(), 1.0f);
  EXPECT_EQ(a.pitch(), 0.01f);
  EXPECT_FALSE(a.spatial());
  EXPECT_EQ(b.volume(), 0.0f);
  EXPECT_EQ(b.pitch(), 8.0f);
  EXPECT_EQ(b.position(), glm::vec3(1, 2, 3));
  device.set_master_volume(1.5f);
  EXPECT_EQ(device.master_volume(), 1.0f);
}

TEST_F(NullDevice, DestroyingOrMovingASourceHandlesItsSounds) {
  SoundEmitter kept;
  {
    SoundEmitter source = device.create_source();
    source.set_clip(clip_of(1.0));
    source.play();
    // The playing sound goes with the move, so the destruction of `source` at the end of the block
    // must not stop it. Only `doomed` gives up its voice there.
    kept = std::move(source);
    SoundEmitter doomed = device.create_source();
    doomed.play_one_shot(clip_of(1.0));
    EXPECT_EQ(device.active_voices(), 2);
  }
  EXPECT_EQ(device.active_voices(), 1);
  EXPECT_TRUE(kept.is_playing());
  device.update(0.5);
  EXPECT_DOUBLE_EQ(kept.time(), 0.5);
}

TEST(AudioDevice, SourceOutlivingItsDeviceIsInert) {
  Log log;
  // Declared outside the block so that it outlives the device; after that, calls must do nothing
  // and the clip set earlier reads as empty.
  SoundEmitter source;
  {
    AudioDevice device = AudioDevice::open(log, true);
    source = device.create_source();
    source.set_clip(clip_of(1.0));
    source.play();
  }
  EXPECT_FALSE(source.is_playing());
  source.play();
  source.set_volume(0.5f);
  EXPECT_TRUE(source.clip().empty());
}

// OpenAL Soft's own silent driver: the real backend, without sound hardware.
TEST(AudioDevice, OpenAlBackendKeepsTheSamePlayingState) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  Log log;
  LogCapture capture(log);
  AudioDevice device = AudioDevice::open(log, /*headless=*/false);
  if (device.is_null()) GTEST_SKIP() << "OpenAL Soft without its null driver";

  device.set_listener({{1, 2, 3}, glm::quat(1, 0, 0, 0)});
  SoundEmitter source = device.create_source();
  source.set_clip(clip_of(30.0));
  source.set_spatial(true);
  source.set_position({0, 0, 10});
  source.play();
  // Updates of 0.0 advance no time, and 30 s clips outlast the test, so sounds end here only by
  // stop or replacement.
  device.update(0.0);
  EXPECT_TRUE(source.is_playing());
  source.pause();
  device.update(0.0);
  EXPECT_FALSE(source.is_playing());
  source.resume();
  const AudioClip shot = clip_of(30.0);
  // The main sound holds one voice, so the last six of these shots find the pool full and must
  // replace earlier ones.
  for (int i = 0; i < AudioDevice::voice_pool_size + 5; ++i) source.play_one_shot(shot, 0.5f);
  device.update(0.0);
  EXPECT_EQ(device.active_voices(), AudioDevice::voice_pool_size);
  EXPECT_TRUE(source.is_playing());
  source.stop();
  device.update(0.0);
  EXPECT_EQ(device.active_voices(), 0);
  EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
}  // namespace engine
