/*
 * Feeds argument lists to `engine::parse_options` and checks the options or the error text that
 * comes back. The cases cover a full headless run, malformed flags, the limits of numeric ranges,
 * screenshot requests that contradict other flags, and the optional word after `--autoplay`.
 */
#include "engine/app/options.h"

#include <gtest/gtest.h>

namespace {

// The list holds no program name. "/data" is the fallback data folder, which shows up in
// `data_dir` when no flag sets one.
engine::ParseResult parse(std::vector<std::string> args) {
  return engine::parse_options(args, "/data");
}

TEST(Options, ReadsEveryFlagOfAHeadlessRun) {
  const auto r = parse(
      {"--headless", "--frames",   "120",       "--seconds",     "30",      "--fixed-dt", "0.02",
       "--seed",     "7",          "--scene",   "assult_scene",  "--level", "3",          "--weapon",
       "2",          "--autoplay", "--profile", "/tmp/p.sqlite", "--log",   "/tmp/l.txt", "--development"});
  // The streamed `*r.error` is evaluated only when the assertion fails, which is when an error
  // exists to dereference.
  ASSERT_FALSE(r.error) << *r.error;
  const engine::AppOptions& o = r.options;
  EXPECT_TRUE(o.headless && o.autoplay && o.development);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.seconds, 30.0);
  EXPECT_FLOAT_EQ(o.fixed_dt, 0.02f);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.scene, "assult_scene");
  EXPECT_EQ(o.level, 3);
  EXPECT_EQ(o.weapon, 2);
  EXPECT_EQ(o.profile, "/tmp/p.sqlite");
  EXPECT_EQ(o.data_dir, "/data");
}

TEST(Options, RefusesBadFlagsAndValues) {
  // Besides malformed numbers, this covers a flag with its value missing, scene names containing
  // path separators, an empty profile path and a word without its dashes.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "ten"},
      {"--frames", "-1"},
      {"--fixed-dt", "0"},
      {"--fixed-dt", "2"},
      {"--seconds", "-3"},
      {"--seed", "x1"},
      {"--level", "1.5"},
      {"--scene", "../../etc/passwd"},
      {"--scene", "scenes/boot"},
      {"--profile", ""},
      {"--platform", "amiga"},
      {"headless"},
  };
  for (const auto& args : cases) {
    const auto r = parse(args);
    // One-element cases have no `args[1]`, hence the size check before it is printed.
    EXPECT_TRUE(r.error) << args[0] << (args.size() > 1 ? " " + args[1] : "");
  }
}

// Every number has a range, so a run always ends and a frame always advances time; the ends of each
// range are accepted, values just past them, non-finite values and overflows are refused.
TEST(Options, NumericFlagsAreBounded) {
  struct Case {
    std::vector<std::string> args;
    bool accepted;
  };
  // Some values target conversion rather than range: 4294967296 is 2^32 and would wrap to the
  // valid weapon 0 if cut to 32 bits, 1e309 exceeds a double, and the twenty-digit frame count
  // exceeds 64 bits.
  const Case cases[] = {
      {{"--seconds", "86400"}, true},
      {{"--seconds", "0"}, true},
      {{"--seconds", "inf"}, false},
      {{"--seconds", "nan"}, false},
      {{"--seconds", "86401"}, false},
      {{"--seconds", "1e309"}, false},
      {{"--fixed-dt", "0.0001"}, true},
      {{"--fixed-dt", "1"}, true},
      {{"--fixed-dt", "1e-30"}, false},
      {{"--fixed-dt", "nan"}, false},
      {{"--frames", "1"}, true},
      {{"--frames", "100000000"}, true},
      {{"--frames", "0"}, false},
      {{"--frames", "100000001"}, false},
      {{"--frames", "99999999999999999999"}, false},
      {{"--weapon", "0"}, true},
      {{"--weapon", "15"}, true},
      {{"--weapon", "-2147483648"}, false},
      {{"--weapon", "16"}, false},
      {{"--weapon", "4294967296"}, false},
      {{"--level", "1"}, true},
      {{"--level", "100"}, true},
      {{"--level", "0"}, false},
      {{"--level", "-2147483648"}, false},
      {{"--screenshot-frame", "1"}, true},
      {{"--screenshot-frame", "0"}, false},
  };
  for (const Case& c : cases) {
    const auto r = parse(c.args);
    EXPECT_EQ(!r.error, c.accepted) << c.args[0] << " " << c.args[1] << ": " << r.error.value_or("accepted");
    if (r.error) {
      // A refusal must quote both flag and value, as in "--frames: '0' is not ", so the user can
      // tell which argument was wrong.
      EXPECT_NE(r.error->find(c.args[0] + ": '" + c.args[1] + "' is not "), std::string::npos) << *r.error;
    }
  }
}

// A request that can never be met is refused before the run, not silently dropped.
TEST(Options, RefusesScreenshotsThatCouldNeverBeTaken) {
  // Comparing the optional with a string checks refusal and wording at once, since an empty
  // optional equals no string.
  EXPECT_EQ(parse({"--headless", "--screenshot", "s.png"}).error,
            "--screenshot needs a window; headless runs draw nothing");
  EXPECT_EQ(parse({"--screenshot", "s.png", "--frames", "5", "--screenshot-frame", "6"}).error,
            "--screenshot-frame 6 comes after the last frame (--frames 5)");
  // The boundary case: frame 5 of 5 is still reached, while frame 6 above is not.
  EXPECT_FALSE(parse({"--screenshot", "s.png", "--frames", "5", "--screenshot-frame", "5"}).error);
}

}  // namespace

namespace {

TEST(Options, AutoplayMayBeIdle) {
  struct Case {
    std::vector<std::string> args;
    bool idle;
  };
  // The second case shows that a flag following `--autoplay` is not swallowed as its value:
  // `headless` must still be set. The third ends the list right after `--autoplay`.
  for (const Case& c :
       {Case{{"--autoplay", "idle", "--headless"}, true}, Case{{"--autoplay", "--headless"}, false},
        Case{{"--headless", "--autoplay"}, false}}) {
    const auto r = parse(c.args);
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.autoplay_idle, c.idle);
    EXPECT_TRUE(r.options.headless);
  }
  const auto r = parse({"--autoplay", "walk"});
  ASSERT_TRUE(r.error);
  // Any word other than "idle" is left to be parsed as a flag of its own, so the error names
  // 'walk' and not `--autoplay`.
  EXPECT_EQ(*r.error, "unknown flag 'walk'");
}

}  // namespace
