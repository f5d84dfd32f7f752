// The world's sound recorded frame by frame (--audio-out), with volume groups applied.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

// RMS of each consecutive `seconds`-long block of the recording (both channels).
std::vector<double> block_levels(const std::filesystem::path& path, double seconds) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  const auto frames = static_cast<sf_count_t>(seconds * info.samplerate);
  std::vector<float> buf(static_cast<std::size_t>(frames * info.channels));
  std::vector<double> levels;
  while (sf_readf_float(f, buf.data(), frames) == frames) {
    double sum = 0;
    for (float s : buf) sum += double(s) * s;
    levels.push_back(std::sqrt(sum / double(buf.size())));
  }
  sf_close(f);
  return levels;
}

// A world recording to `path` at 8 frames a second, with "src" looping a 300 Hz tone (not yet playing).
struct ToneRecording {
  sky_test::WorldFixture f;
  AudioSystem* audio = nullptr;
  AudioSource* source = nullptr;

  explicit ToneRecording(const std::filesystem::path& path) {
    f.frame_time = 0.125f;
    f.install_systems({.audio_out = path});
    audio = f.world.find_system<AudioSystem>();
    std::vector<float> tone(22050);
    for (std::size_t i = 0; i < tone.size(); ++i)
      tone[i] = 0.5f * std::sin(2 * M_PI * 300.0 * double(i) / 22050);
    audio->add_clip("tone", AudioClip::from_samples("tone", tone, 1, 22050));
    source = &f.object("src").add_component<AudioSource>();
    source->clip = "tone";
    source->loop = true;
  }
};

TEST(Recording, FollowsGameTimeAndTheSourcesGroupVolume) {
  const auto path =
      std::filesystem::temp_directory_path() / ("sky_recording_" + std::to_string(getpid()) + ".wav");
  {
    ToneRecording r(path);
    auto& f = r.f;
    auto* audio = r.audio;
    ASSERT_TRUE(audio->recording_error().empty()) << audio->recording_error();
    auto& s = *r.source;
    s.group = "effects";
    s.play();
    audio->set_group_volume("effects", 0);
    f.step(8);  // 1 s silent
    audio->set_group_volume("effects", 1);
    f.step(8);  // 1 s heard
    f.world.set_time_scale(0);
    f.step(8);  // a frozen game records nothing
    EXPECT_EQ(audio->recorder()->frames_written(), 2 * AudioRecorder::sample_rate);
  }
  const std::vector<double> levels = block_levels(path, 0.5);
  ASSERT_EQ(levels.size(), 4u);
  EXPECT_LT(levels[0], 1e-4);
  EXPECT_GT(levels[3], 0.05);
  std::filesystem::remove(path);
}

// A spatial source moved from 1 m to 100 m away is heard from its new place, whether it moves while it
// plays or while it is stopped and then plays again (sources that play nothing are not kept in step
// every frame, and one that plays is only updated when it moves).
TEST(Recording, ASourceIsHeardFromWhereItStands) {
  struct Case {
    const char* name;
    bool stop_while_moving;
  };
  for (const Case c : {Case{"moved while playing", false}, Case{"moved while stopped", true}}) {
    const auto path =
        std::filesystem::temp_directory_path() / ("sky_recording_moved_" + std::to_string(getpid()) + ".wav");
    {
      ToneRecording r(path);
      auto& f = r.f;
      ASSERT_TRUE(r.audio->recording_error().empty()) << r.audio->recording_error();
      auto& s = *r.source;
      GameObject& o = s.game_object();
      s.spatial = true;
      o.transform().set_position({1, 0, 0});
      s.play();
      f.step(4);  // 0.5 s near
      if (c.stop_while_moving) s.stop();
      o.transform().set_position({100, 0, 0});
      f.step(4);
      if (c.stop_while_moving) s.play();
      f.step(4);  // 0.5 s far
    }
    const std::vector<double> levels = block_levels(path, 0.5);
    std::filesystem::remove(path);
    ASSERT_EQ(levels.size(), 3u) << c.name;
    EXPECT_GT(levels[0], 0.05) << c.name;
    EXPECT_GT(levels[2], 1e-5) << c.name;
    EXPECT_LT(levels[2], levels[0] / 20) << c.name;
  }
}

}  // namespace
}  // namespace engine
