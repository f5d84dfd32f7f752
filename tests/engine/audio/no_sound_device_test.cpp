// Its own program: OpenAL Soft reads its settings once per process, at its first call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// A new user's machine without a sound card: OpenAL Soft's ALSA driver finds no device.
TEST(NoSoundDevice, OneLineInWordsAndNoLibraryChatter) {
  setenv("ALSOFT_DRIVERS", "alsa", 1);
  unsetenv("ALSOFT_LOGLEVEL");
  Log log;
  LogCapture capture(log);
  testing::internal::CaptureStderr();
  AudioDevice device = AudioDevice::open(log, /*headless=*/false);
  const std::string stderr_text = testing::internal::GetCapturedStderr();
  if (!device.is_null()) GTEST_SKIP() << "this machine has a sound output device";

  EXPECT_EQ(stderr_text, "");
  EXPECT_EQ(capture.lines(),
            std::vector<std::string>{"audio: sound is off because no sound output device was found"});
}

}  // namespace
}  // namespace engine
