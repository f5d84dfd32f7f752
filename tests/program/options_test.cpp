#include "engine/app/options.h"

#include <gtest/gtest.h>

namespace {

engine::ParseResult parse(std::vector<std::string> args) {
  return engine::parse_options(args, "/data");
}

TEST(Options, ReadsEveryFlagOfAHeadlessRun) {
  const auto r = parse(
      {"--headless", "--frames",   "120",       "--seconds",     "30",      "--fixed-dt", "0.02",
       "--seed",     "7",          "--scene",   "assult_scene",  "--level", "3",          "--weapon",
       "2",          "--autoplay", "--profile", "/tmp/p.sqlite", "--log",   "/tmp/l.txt", "--development"});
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
    EXPECT_TRUE(r.error) << args[0] << (args.size() > 1 ? " " + args[1] : "");
  }
}

}  // namespace
