/*
 * Exercises a Platform on its own, with no world around it: which platform it reports, its date,
 * links, sharing and screen settings. Outside effects are checked through what the object records
 * and through captured log lines. Time comes from a clock passed in with the options, so the tests
 * set or move it instead of waiting.
 */
#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

using namespace std::chrono;

// An empty clock is what a caller gets when it names none; tests that depend on time pass their
// own.
PlatformOptions options(RunningPlatform running, bool headless = false, SystemClock clock = {}) {
  PlatformOptions o;
  o.running = running;
  o.headless = headless;
  o.clock = std::move(clock);
  return o;
}

// Builds a UTC instant by adding the time of day to midnight of the date, so utc(2016y / May / 28)
// is one second after the 23:59:59 case of the day before.
sys_seconds utc(year_month_day d, hours h = hours{0}, minutes m = minutes{0}, seconds s = seconds{0}) {
  return sys_days{d} + h + m + s;
}

TEST(Platform, ReportsAndroidUnlessToldDesktop) {
  Log log;
  EXPECT_EQ(Platform(log).running(), RunningPlatform::android);
  EXPECT_EQ(Platform(log, options(RunningPlatform::desktop)).running(), RunningPlatform::desktop);
  EXPECT_EQ(parse_running_platform("desktop"), RunningPlatform::desktop);
  EXPECT_EQ(parse_running_platform("ios"), RunningPlatform::ios);
  // Parsing is case-sensitive, and an unknown name gives no value rather than a default platform.
  EXPECT_EQ(parse_running_platform("Desktop"), std::nullopt);
  EXPECT_STREQ(to_string(RunningPlatform::android), "android");
}

TEST(Platform, UtcDateFollowsTheInjectedClockAcrossDayBoundaries) {
  struct Case {
    sys_seconds when;
    UtcDate date;
  };
  const Case cases[] = {
      {utc(2016y / May / 27, hours{23}, minutes{59}, seconds{59}), {2016, 5, 27}},
      {utc(2016y / May / 28), {2016, 5, 28}},
      {utc(2016y / February / 29, hours{12}), {2016, 2, 29}},
      {utc(2016y / December / 31, hours{23}, minutes{59}, seconds{59}), {2016, 12, 31}},
      {utc(2017y / January / 1), {2017, 1, 1}},
      {utc(1969y / December / 31, hours{23}), {1969, 12, 31}},  // before the epoch rounds down, not to zero
  };
  for (const Case& c : cases) {
    Log log;
    Platform p(log,
               options(RunningPlatform::android, false, [&] { return system_clock::time_point(c.when); }));
    EXPECT_EQ(p.utc_date(), c.date) << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
}

TEST(Platform, WithoutVideoLinksAreRecordedNotOpenedAndRefusalsAreNotRecorded) {
  Log log;
  LogCapture capture(log);
  Platform p(log);
  EXPECT_TRUE(p.open_url("market://details?id=x"));
  EXPECT_FALSE(p.open_url("file:///etc/passwd"));
  EXPECT_TRUE(p.open_url("https://ok.example/privacy"));
  EXPECT_EQ(p.opened_urls(),
            (std::vector<std::string>{"market://details?id=x", "https://ok.example/privacy"}));
  // The three calls together leave one captured line. The URL checks log one line for a refusal,
  // so the accepted links add none.
  EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(Platform, HeadlessShareRecordsTheTextWithoutAToast) {
  Log log;
  Platform p(log, options(RunningPlatform::android, true));
  p.share("Try this game as a challenge https://ok.example");
  EXPECT_EQ(p.shared_texts(), std::vector<std::string>{"Try this game as a challenge https://ok.example"});
  EXPECT_FALSE(p.toast().has_value());
}

TEST(Platform, DesktopShareRaisesAToastThatExpires) {
  Log log;
  system_clock::time_point now = utc(2020y / June / 1);
  // The lambda holds now by reference, so adding to now below moves the platform's clock.
  Platform p(log, options(RunningPlatform::android, false, [&] { return now; }));
  p.share("hello");
  ASSERT_TRUE(p.toast().has_value());
  EXPECT_EQ(p.toast()->raised_at, now);
  EXPECT_FALSE(p.toast()->text.empty());
  EXPECT_TRUE(p.toast_visible());
  now += p.toast()->duration;
  // At raised_at + duration the toast is already hidden, so the end of its time is exclusive.
  EXPECT_FALSE(p.toast_visible());
  // The shared text stays recorded after its toast has expired.
  EXPECT_EQ(p.shared_texts().size(), 1u);
}

TEST(Platform, ScreenOrientationAndSleepAreRecorded) {
  Log log;
  LogCapture capture(log);
  Platform p(log);
  EXPECT_EQ(p.orientation(), ScreenOrientation::landscape_left);
  p.set_orientation(ScreenOrientation::portrait);
  EXPECT_EQ(p.orientation(), ScreenOrientation::portrait);
  p.set_sleep_timeout(sleep_never);
  EXPECT_EQ(p.sleep_timeout(), sleep_never);
  p.set_screen_size(1920, 1080);
  p.set_screen_size(0, 1080);  // a bad size from the glue keeps the last good one
  EXPECT_EQ(p.screen_width(), 1920);
  EXPECT_EQ(p.screen_height(), 1080);
  // The four setter calls together must leave exactly one captured line, so logging each accepted
  // setting would break this test.
  EXPECT_EQ(capture.lines().size(), 1u);
}

}  // namespace
}  // namespace engine
