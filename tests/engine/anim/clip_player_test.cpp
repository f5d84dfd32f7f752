/*
 * Exercises the clip player on its own, with clips built in memory and time passed straight to
 * update(). Each clip holds the root at a fixed x, so the blended x shows directly how the weights
 * were shared out. Fades, loops and finished clips are then read back through weights, times and
 * the pose, which is addressed by slot numbers from the player's layout.
 */
#include "engine/anim/clip_player.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// A clip holding the root at a constant x (and the "arm" only when asked), so blends are readable.
std::shared_ptr<const Clip> hold(std::string name, float x, float length, WrapMode wrap, bool arm = false) {
  auto c = std::make_shared<Clip>();
  c->name = std::move(name);
  c->length = length;
  c->wrap = wrap;
  // Two equal keys, at the start and the end, keep x the same at any time in the clip. The empty
  // path is the root.
  c->tracks.push_back({"", {{0, {x, 0, 0}}, {length, {x, 0, 0}}}, {}, {}});
  if (arm) c->tracks.push_back({"arm", {}, {}, {{0, glm::vec3(2)}}});
  return c;
}

class ClipPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Root x is 0 for idle, 10 for run and 4 for shoot; run alone also scales the arm to 2.
    player.add_clip(hold("idle", 0, 1, WrapMode::loop));
    player.add_clip(hold("run", 10, 0.5f, WrapMode::loop, true));
    player.add_clip(hold("shoot", 4, 2, WrapMode::once));
  }
  int root() const { return player.layout().find_slot(""); }
  int arm() const { return player.layout().find_slot("arm"); }
  ClipPlayer player;
};

TEST_F(ClipPlayerTest, CrossFadeWeightsAreLinearAndNormalised) {
  player.play("idle");
  player.cross_fade("run", 1.f);
  player.update(0.5f);
  EXPECT_NEAR(player.weight("idle"), 0.5f, 1e-5f);
  EXPECT_NEAR(player.weight("run"), 0.5f, 1e-5f);
  EXPECT_NEAR(player.pose().positions[size_t(root())].x, 5.f, 1e-4f);
  // Only "run" animates the arm; idle's half of the blend holds it at rest (scale 1).
  EXPECT_NEAR(player.pose().scales[size_t(arm())].x, 1.5f, 1e-4f);
  player.update(0.25f);
  EXPECT_NEAR(player.weight("run"), 0.75f, 1e-5f);
  // 1.25 s in total, past the 1 s fade.
  player.update(0.5f);
  EXPECT_FALSE(player.is_playing("idle"));  // faded out and stopped
  EXPECT_FLOAT_EQ(player.weight("run"), 1.f);
  EXPECT_FLOAT_EQ(player.time("idle"), 0.f);
}

TEST_F(ClipPlayerTest, CrossFadeWithoutStoppingOthersKeepsThem) {
  player.play("idle");
  // The last argument leaves the other clips running. Both reach weight 1, and the pose divides by
  // the sum: (0 + 10) / 2 = 5.
  player.cross_fade("run", 0.5f, false);
  player.update(1.f);
  EXPECT_TRUE(player.is_playing("idle"));
  EXPECT_FLOAT_EQ(player.weight("idle"), 1.f);
  EXPECT_NEAR(player.pose().positions[size_t(root())].x, 5.f, 1e-4f);  // 1:1 normalised
}

TEST_F(ClipPlayerTest, NormalisedTimeSpeedAndLooping) {
  player.play("run");
  player.set_speed("run", 2);
  player.update(0.375f);  // 0.75 s of a 0.5 s loop
  // Normalised time counts whole passes too, so 0.75 / 0.5 gives 1.5 and not 0.5.
  EXPECT_NEAR(player.normalized_time("run"), 1.5f, 1e-5f);
  player.set_normalized_time("run", 0.2f);
  EXPECT_NEAR(player.time("run"), 0.1f, 1e-6f);
  EXPECT_TRUE(player.is_playing());
}

TEST_F(ClipPlayerTest, OnceClipStopsAtItsEndAndReplaysFromStart) {
  player.play("shoot");
  player.update(1.9f);
  EXPECT_TRUE(player.is_playing("shoot"));
  // 2.1 s played of a 2 s clip.
  player.update(0.2f);
  EXPECT_FALSE(player.is_playing("shoot"));
  EXPECT_FLOAT_EQ(player.normalized_time("shoot"), 1.f);               // last pass still readable
  EXPECT_NEAR(player.pose().positions[size_t(root())].x, 4.f, 1e-5f);  // its final frame was applied
  player.update(0.1f);
  EXPECT_EQ(player.pose().channels[size_t(root())], 0);  // nothing animates now
  // A finished clip keeps its end time, so play() has to rewind it or it would end again at once.
  player.play("shoot");
  EXPECT_FLOAT_EQ(player.time("shoot"), 0.f);
}

TEST_F(ClipPlayerTest, PlayKeepsTimeSetBeforehandAndStopRewinds) {
  player.set_normalized_time("shoot", 0.5f);
  // A stopped clip starts from the time it was given: 0.5 of 2 s is 1 s.
  player.play("shoot");
  EXPECT_FLOAT_EQ(player.time("shoot"), 1.f);
  player.play("idle");  // stops shoot
  EXPECT_FALSE(player.is_playing("shoot"));
  EXPECT_FLOAT_EQ(player.time("shoot"), 0.f);
  player.stop_all();
  EXPECT_FALSE(player.is_playing());
}

TEST_F(ClipPlayerTest, BlendMovesOnlyItsOwnWeight) {
  player.play("idle");
  // The fade time is for a full unit of weight, so going from 0 to 0.5 with 1 s is done after 0.5
  // s.
  player.blend("run", 0.5f, 1.f);
  player.update(0.5f);
  EXPECT_NEAR(player.weight("run"), 0.5f, 1e-5f);
  player.update(0.5f);
  EXPECT_NEAR(player.weight("run"), 0.5f, 1e-5f);  // reached its target and stays
  EXPECT_FLOAT_EQ(player.weight("idle"), 1.f);
  // Weights 1 and 0.5 are normalised: (0 * 1 + 10 * 0.5) / 1.5 = 3.33.
  EXPECT_NEAR(player.pose().positions[size_t(root())].x, 10.f / 3, 1e-4f);
}

TEST(ClipPlayer, UnknownClipLogsAndIsHarmless) {
  Log log;
  LogCapture capture(log);
  ClipPlayer player(&log);
  EXPECT_FALSE(player.play("nothing"));
  EXPECT_FLOAT_EQ(player.normalized_time("nothing"), 0.f);
  EXPECT_EQ(player.state("nothing"), nullptr);
  // Updating with nothing playing must work as well.
  player.update(0.1f);
  EXPECT_TRUE(capture.contains("animation: no clip named \"nothing\""));
}

}  // namespace
}  // namespace engine
