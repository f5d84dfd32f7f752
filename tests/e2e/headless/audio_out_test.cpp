// The whole program recording its sound: the developer bot plays level 1 headless with --audio-out,
// and the WAV must last as long as the run's game time and be heard, or be silent when the profile's
// volumes are 0.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "tests/e2e/headless/program_run.h"

namespace {

namespace fs = std::filesystem;

using e2e::ProgramRun;
using e2e::run;

struct Wav {
  double seconds = 0;
  double rms = 0;
  int channels = 0;
};

Wav read_wav(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<float> buf(4096 * info.channels);
  double sum = 0;
  sf_count_t samples = 0;
  for (sf_count_t got; (got = sf_readf_float(f, buf.data(), 4096)) > 0;) {
    for (sf_count_t i = 0; i < got * info.channels; ++i) sum += double(buf[i]) * buf[i];
    samples += got * info.channels;
  }
  sf_close(f);
  return {double(info.frames) / info.samplerate, samples ? std::sqrt(sum / samples) : 0, info.channels};
}

class AudioOut : public ::testing::Test {
 protected:
  AudioOut() {
    dir = fs::temp_directory_path() / ("sky_audio_out_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~AudioOut() override { fs::remove_all(dir); }

  // A profile with both volumes stored, as the main menu leaves it.
  std::string profile(float volume) {
    const fs::path p = dir / "profile.sqlite";
    engine::Log log;
    auto store = engine::open_pref_store(p, log);
    store->set_float("sound_value", volume);
    store->set_float("music_value", volume);
    return p.string();
  }

  // Plays level 1 with the bot and returns the run's game time.
  double play(const std::string& profile_path, const fs::path& wav) {
    const ProgramRun r =
        run("--headless --scene assult_scene --level 1 --autoplay --seconds 300 --seed 1 --profile " +
            profile_path + " --audio-out " + wav.string());
    EXPECT_EQ(r.code, 0);
    const auto j = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    return j.is_discarded() ? 0 : j["game_time"].get<double>();
  }

  fs::path dir;
};

TEST_F(AudioOut, RecordingLastsTheGameTimeAndIsHeard) {
  const fs::path wav = dir / "out.wav";
  const double game_time = play(profile(0.5f), wav);
  ASSERT_GT(game_time, 1.0);
  const Wav w = read_wav(wav);
  EXPECT_EQ(w.channels, 2);
  EXPECT_NEAR(w.seconds, game_time, game_time * 0.02);
  EXPECT_GT(w.rms, 0.01);
}

TEST_F(AudioOut, VolumesAtZeroRecordSilence) {
  const fs::path wav = dir / "silent.wav";
  const double game_time = play(profile(0.0f), wav);
  const Wav w = read_wav(wav);
  EXPECT_NEAR(w.seconds, game_time, game_time * 0.02);
  EXPECT_LT(w.rms, 0.001);
}

TEST_F(AudioOut, UnwritablePathOrWrongExtensionExitsTwoBeforeTheRun) {
  for (const std::string& path : {(dir / "no_such_folder" / "x.wav").string(), (dir / "x.mp3").string()}) {
    const ProgramRun r =
        run("--headless --frames 3 --profile " + (dir / "p.sqlite").string() + " --audio-out " + path);
    EXPECT_EQ(r.code, 2) << path;
    EXPECT_TRUE(r.out.empty()) << path;  // no run, so no summary
  }
}

}  // namespace
