/*
 * Covers clips from JSON to sampled value: parsing with its defaults and error texts, wrapping
 * play time into the clip, and interpolating between keys. Sampling tests build a clip in code,
 * while parsing tests feed short JSON texts or fixture files. Failures are expected as
 * AnimDataError, whose text names the file, the path to the bad field and what was expected there.
 * The two tables generate one named test per row, so a new case needs only a new row.
 */
#include "engine/anim/clip.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/anim_error.h"

namespace engine {
namespace {

// One track on the root: x goes 0 -> 10 over the first second, then back to 4 at 2 s.
Clip ramp_clip(WrapMode wrap) {
  Clip c;
  c.name = "ramp";
  c.length = 2;
  c.wrap = wrap;
  // The fields after the path are position, rotation and scale keys; only position is filled here.
  c.tracks.push_back({"", {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {4, 0, 0}}}, {}, {}});
  return c;
}

struct WrapCase {
  WrapMode wrap;
  float play_time;
  float expected_x;
};

class ClipSampling : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ClipSampling, PositionAtPlayTime) {
  const WrapCase& c = GetParam();
  const Clip clip = ramp_clip(c.wrap);
  // Wrapping comes first: it turns play time into a time within the clip, and the keys are sampled
  // at that. Loop at 5.5 s becomes 1.5 s, halfway from 10 to 4, so x is 7. Ping-pong at 3.75 s is
  // 0.25 s from the start on the way back, so x is 2.5.
  const float t = wrap_time(clip.wrap, c.play_time, clip.length);
  EXPECT_NEAR(sample_keys(clip.tracks[0].position, t).x, c.expected_x, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Wraps, ClipSampling,
                         ::testing::Values(
                             // On keys and between them.
                             WrapCase{WrapMode::once, 0.f, 0.f}, WrapCase{WrapMode::once, 1.f, 10.f},
                             WrapCase{WrapMode::once, 0.25f, 2.5f}, WrapCase{WrapMode::once, 1.5f, 7.f},
                             // Past the end: once / clamp hold the last key.
                             WrapCase{WrapMode::once, 3.f, 4.f}, WrapCase{WrapMode::clamp_forever, 9.f, 4.f},
                             // Loop: 2.5 s is 0.5 s into the second pass; exactly 2 s is the start again.
                             WrapCase{WrapMode::loop, 2.5f, 5.f}, WrapCase{WrapMode::loop, 2.f, 0.f},
                             WrapCase{WrapMode::loop, 5.5f, 7.f},
                             // Ping-pong: 2.5 s runs backwards from the end, 4.25 s is forwards again.
                             WrapCase{WrapMode::ping_pong, 2.5f, 7.f},
                             WrapCase{WrapMode::ping_pong, 3.75f, 2.5f},
                             WrapCase{WrapMode::ping_pong, 4.25f, 2.5f}),
                         [](const auto& info) {
                           // googletest needs unique names made of letters, digits and
                           // underscores, so the time is written in hundredths: 2.5 s gives
                           // "_at_250". Two rows with the same mode and time would clash.
                           return std::string(to_string(info.param.wrap)) + "_at_" +
                                  std::to_string(int(info.param.play_time * 100));
                         });

TEST(Clip, RotationKeysAreEulerZThenXThenYAndSlerp) {
  const Clip clip = parse_clip(nlohmann::json::parse(R"({
    "name": "turn", "length": 1,
    "tracks": [ { "path": "", "rotation": [ { "time": 0, "value": [0, 0, 0] },
                                             { "time": 1, "value": [90, 90, 0] } ] } ] })"),
                               "turn.json");
  const auto& keys = clip.tracks[0].rotation;
  // Pitch 90 then yaw 90: forward (+Z) pitches down to -Y... then yaw leaves it there; +X yaws to -Z.
  const glm::quat end = sample_keys(keys, 1);
  // Compares turned vectors and not quaternion components, because q and -q are the same rotation
  // and either is a valid result.
  EXPECT_NEAR(glm::length(end * glm::vec3(0, 0, 1) - glm::vec3(0, -1, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(end * glm::vec3(1, 0, 0) - glm::vec3(0, 0, -1)), 0, 1e-5f);
  // Halfway is the slerp midpoint: half the angle of the end rotation.
  const glm::quat mid = sample_keys(keys, 0.5f);
  // The two 90 degree turns combine into one of 120 degrees, so the midpoint is 60. Interpolating
  // the Euler angles instead would give 45 and 45, a turn of about 62.8 degrees, which fails here.
  EXPECT_NEAR(glm::angle(mid), glm::angle(end) / 2, 1e-4f);
  EXPECT_NEAR(glm::dot(glm::normalize(glm::axis(mid)), glm::normalize(glm::axis(end))), 1, 1e-4f);
}

TEST(Clip, QuaternionKeysAndDefaults) {
  // Four numbers are read as a quaternion in x, y, z, w order, three as Euler angles. Length, wrap
  // mode and path are left out to show their defaults.
  const Clip clip = parse_clip(nlohmann::json::parse(R"({
    "name": "q", "tracks": [ { "rotation": [ { "time": 0.5, "value": [0, 0.7071068, 0, 0.7071068] } ] } ] })"),
                               "q.json");
  EXPECT_EQ(clip.wrap, WrapMode::once);
  EXPECT_FLOAT_EQ(clip.length, 0.5f);  // from the last key
  EXPECT_EQ(clip.tracks[0].path, "");
  const glm::vec3 f = clip.tracks[0].rotation[0].value * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::length(f - glm::vec3(1, 0, 0)), 0, 1e-5f);  // yaw 90 turns forward to +X
}

TEST(Clip, LoadsFileWithFloatTrack) {
  auto clip = load_clip_file(ANIM_FIXTURES "/arm_wave.json");
  // Stops the test here if the track is absent, since the next lines index into it.
  ASSERT_EQ(clip->float_tracks.size(), 1u);
  EXPECT_EQ(clip->float_tracks[0].property, "_Brightness");
  EXPECT_NEAR(sample_keys(clip->float_tracks[0].keys, 0.5f), 0.25f, 1e-6f);
  EXPECT_EQ(clip->tracks[0].path, "arm_l/hand");
}

TEST(ClipFile, ErrorNamesFileAndPath) {
  const std::string file = ANIM_FIXTURES "/bad_key_time.json";
  try {
    load_clip_file(file);
    // Reached only if nothing was thrown; without it a loader that accepts the file would pass the
    // test.
    FAIL() << "no error";
  } catch (const AnimDataError& e) {
    // The text begins with the file name just as it was passed in, and the index in the path is
    // that of the later key, the one whose time is out of order.
    EXPECT_EQ(std::string(e.what()),
              file + ": tracks[0].position[1].time: expected a time after the previous key's, got 0.5");
  }
  // A file that cannot be opened raises the same type as bad content, so callers need only one
  // handler.
  EXPECT_THROW(load_clip_file(ANIM_FIXTURES "/missing.json"), AnimDataError);
}

// The message is compared in full, so any change of wording in the parser has to be made here too.
struct BadClip {
  const char* name;
  const char* json;
  const char* message;
};

class ClipErrors : public ::testing::TestWithParam<BadClip> {};

TEST_P(ClipErrors, MessageNamesPathAndExpectation) {
  try {
    parse_clip(nlohmann::json::parse(GetParam().json), "c.json");
    FAIL() << "no error";
  } catch (const AnimDataError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// The rows also fix which element gets the blame: a duplicate path is reported at the second
// track, and a missing key time at the key itself, not at a field inside it. A number in quotes is
// rejected, not converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipErrors,
    ::testing::Values(
        BadClip{"NotObject", R"([1])", "c.json: (root): expected an object, got an array of 1"},
        BadClip{"NoName", R"({"length": 1})", "c.json: (root): expected a field \"name\""},
        BadClip{"BadWrap", R"({"name": "a", "length": 1, "wrap_mode": "forever"})",
                "c.json: wrap_mode: expected one of once, loop, ping_pong, clamp_forever, got \"forever\""},
        BadClip{"ZeroLength", R"({"name": "a", "length": 0})",
                "c.json: length: expected a length above 0, got 0"},
        BadClip{"ShortVector",
                R"({"name": "a", "tracks": [{"path": "x", "scale": [{"time": 0, "value": [1, 1]}]}]})",
                "c.json: tracks[0].scale[0].value: expected an array of 3 numbers, got an array of 2"},
        BadClip{"ShortRotation", R"({"name": "a", "tracks": [{"rotation": [{"time": 1, "value": [1, 2]}]}]})",
                "c.json: tracks[0].rotation[0].value: expected 3 Euler angles or a quaternion of 4 numbers, "
                "got an array of 2"},
        BadClip{"NoKeyTime", R"({"name": "a", "tracks": [{"position": [{"value": [0, 0, 0]}]}]})",
                "c.json: tracks[0].position[0]: expected a field \"time\""},
        BadClip{"DuplicatePath", R"({"name": "a", "length": 1, "tracks": [{"path": "x"}, {"path": "x"}]})",
                "c.json: tracks[1].path: expected a path no other track animates, got \"x\""},
        BadClip{"TimeNotNumber",
                R"({"name": "a", "float_tracks": [{"property": "_B", "keys": [{"time": "0", "value": 1}]}]})",
                "c.json: float_tracks[0].keys[0].time: expected a number, got \"0\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
