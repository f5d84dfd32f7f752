#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

struct Clocks {
  engine::Registry registry;
  engine::Log log;
  engine::World world{registry, log};
  void run(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) world.frame(seconds);
  }
  float fps() const { return world.time().frames_per_second; }
};

TEST(FrameRate, FollowsUnscaledFrameTimeWhateverTheTimeScale) {
  Clocks c;
  EXPECT_EQ(c.fps(), 0.0f);
  c.run(1, 1.0f / 30);
  EXPECT_FLOAT_EQ(c.fps(), 30.0f);  // the first frame is its own measure
  c.world.set_time_scale(0);        // a paused game still shows its frame rate
  c.run(60, 1.0f / 30);
  EXPECT_NEAR(c.fps(), 30.0f, 0.01f);
  c.world.set_time_scale(1);
  c.run(60, 1.0f / 60);  // a second at the new rate: most of the way
  EXPECT_NEAR(c.fps(), 56.0f, 1.0f);
  c.run(60, 1.0f / 60);
  EXPECT_NEAR(c.fps(), 60.0f, 1.0f);
  c.run(1, 0.0f);  // a frame of no time is no measure
  EXPECT_NEAR(c.fps(), 60.0f, 1.0f);
}

TEST(FrameRate, OneSlowFrameDoesNotSwingTheReading) {
  Clocks c;
  c.run(120, 1.0f / 60);
  c.run(1, 0.1f);  // the last half second held 31 frames in 0.6 s, about 52 fps
  EXPECT_NEAR(c.fps(), 51.0f, 2.0f);
  c.run(120, 1.0f / 60);
  EXPECT_NEAR(c.fps(), 60.0f, 1.0f);
}

}  // namespace
