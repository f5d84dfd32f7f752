/*
 * Checks the timing of the frame loop without waiting in real time. FramePacer runs on a fake
 * clock that records its sleep, VsyncWatch is fed frame times directly, and the frame cap is
 * tested from command-line flag to final choice. In the pacer tests each frame spends its work
 * time first and then calls wait(), and the intervals between returns are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/frame_pacer.h"
#include "engine/app/options.h"

namespace engine {
namespace {

// A clock that moves only when read (a spin takes time) or slept on (sleeping overshoots a little).
struct FakeClock {
  double t = 0;
  // Sums the sleep asked for, without the overshoot, so it stays exactly 0 when the pacer never
  // sleeps.
  double slept = 0;
  static constexpr double read_cost = 1e-5;
  static constexpr double oversleep = 2e-4;
  PacerClock clock() {
    // Both callables capture `this`, so the FakeClock must stay in place and outlive the pacer
    // using it.
    return {[this] { return t += read_cost; },
            [this](double s) {
              t += s + oversleep;
              slept += s;
            }};
  }
};

// Times at which wait() returned, one frame of `work` seconds before each.
std::vector<double> paced_frames(FakeClock& c, FramePacer& pacer, const std::vector<double>& work) {
  std::vector<double> shown;
  for (double w : work) {
    c.t += w;
    pacer.wait();
    shown.push_back(c.t);
  }
  return shown;
}

TEST(FramePacer, HoldsToTheCapMostlyAsleep) {
  FakeClock c;
  FramePacer pacer(c.clock());
  pacer.set_frame_rate(60);
  const std::vector<double> shown = paced_frames(c, pacer, std::vector<double>(61, 0.004));
  // Starts at 1 because an interval needs a frame before it: 61 frames give 60 intervals.
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_NEAR(shown[i] - shown[i - 1], 1.0 / 60, 2e-4) << i;
  // Each frame's 12.7 ms of slack is slept but for the final spin (and the clock's own costs).
  EXPECT_GT(c.slept, 60 * (1.0 / 60 - 0.004 - FramePacer::spin_seconds - 5e-4));
}

TEST(FramePacer, ALateFrameDelaysTheScheduleInsteadOfRushingTheNextOnes) {
  FakeClock c;
  FramePacer pacer(c.clock());
  pacer.set_frame_rate(50);
  std::vector<double> work(10, 0.002);
  work[4] = 0.2;  // a stall (a scene load)
  const std::vector<double> shown = paced_frames(c, pacer, work);
  EXPECT_GT(shown[4] - shown[3], 0.2);
  // The stall used up ten 20 ms slots. A pacer that kept its old schedule would let the next
  // frames through 2 ms apart to catch up.
  for (size_t i = 5; i < shown.size(); ++i) EXPECT_NEAR(shown[i] - shown[i - 1], 0.02, 2e-4) << i;
}

TEST(FramePacer, SlowFramesAndNoCapAreNeverHeldBack) {
  struct Case {
    int fps;
    double work;
  };
  // 30 ms of work already exceeds the 16.7 ms slot of 60 fps; 0 and negative rates both mean no
  // cap.
  for (const Case& k : {Case{60, 0.03}, Case{0, 0.001}, Case{-5, 0.001}}) {
    FakeClock c;
    FramePacer pacer(c.clock());
    pacer.set_frame_rate(k.fps);
    paced_frames(c, pacer, std::vector<double>(20, k.work));
    EXPECT_EQ(c.slept, 0.0) << k.fps;
  }
}

TEST(VsyncWatch, ARateWellAboveTheRefreshSaysVsyncDoesNotWait) {
  struct Case {
    int refresh;
    double frame_seconds;
    bool pacing;
  };
  // Running slower than the refresh is fine, as with 30 fps on 60 Hz; only clearly faster fails.
  // With a refresh of 0, 60 fps still passes and 200 does not.
  const Case cases[] = {
      {60, 1.0 / 60, true},   {60, 1.0 / 30, true}, {60, 1.0 / 90, false},
      {144, 1.0 / 144, true}, {0, 1.0 / 60, true},  {0, 1.0 / 200, false},
  };
  for (const Case& k : cases) {
    VsyncWatch watch(k.refresh);
    // Stops one frame short of a sample, when the verdict must still be the default true.
    for (int i = 0; i < VsyncWatch::sample_frames - 1; ++i) watch.feed(k.frame_seconds);
    EXPECT_TRUE(watch.pacing()) << "judged before a whole sample";
    watch.feed(k.frame_seconds);
    EXPECT_EQ(watch.pacing(), k.pacing) << k.refresh << " Hz, " << 1 / k.frame_seconds << " fps";
  }
}

TEST(VsyncWatch, SlowLoadingFramesDoNotHideALaterFastRun) {
  VsyncWatch watch(60);
  for (int i = 0; i < VsyncWatch::sample_frames; ++i) watch.feed(0.2);
  // Averaged with the slow frames, these would come to about 0.1 s each and look paced, so the
  // later sample must be judged by itself.
  for (int i = 0; i < VsyncWatch::sample_frames; ++i) watch.feed(1.0 / 200);
  EXPECT_FALSE(watch.pacing());
}

TEST(FrameCap, TheFlagWinsOverTheGameSettingWhichWinsOverSixty) {
  // -1 stands for a game that sets no cap, while 0 is a real choice of no cap and must not fall
  // through to 60.
  EXPECT_EQ(frame_cap(std::nullopt, -1), 60);
  EXPECT_EQ(frame_cap(std::nullopt, 30), 30);
  EXPECT_EQ(frame_cap(std::nullopt, 0), 0);
  EXPECT_EQ(frame_cap(120, 30), 120);
  EXPECT_EQ(frame_cap(0, 30), 0);
}

TEST(FrameCap, FlagTakesZeroToAThousand) {
  for (const char* ok : {"0", "60", "1000"}) {
    const ParseResult r = parse_options({"--fps-cap", ok}, "/data");
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_EQ(r.options.fps_cap, std::stoi(ok));
  }
  // Left empty rather than 0, so that frame_cap() can tell a missing flag from an explicit "no
  // cap".
  EXPECT_FALSE(parse_options({}, "/data").options.fps_cap);
  // "60.5" must be refused as a whole, not read as 60 up to the dot.
  for (const char* bad : {"-1", "1001", "sixty", "60.5", ""}) {
    const ParseResult r = parse_options({"--fps-cap", bad}, "/data");
    ASSERT_TRUE(r.error) << bad;
    EXPECT_NE(r.error->find("--fps-cap"), std::string::npos) << *r.error;
  }
  EXPECT_TRUE(parse_options({"--fps-cap"}, "/data").error);
}

}  // namespace
}  // namespace engine
