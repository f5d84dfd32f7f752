/*
 * Drives AudioSource and AudioListener components in a world stepped frame by frame and checks
 * what reaches the AudioSystem and its device. The fixture uses frames of 1/8 s and registers two
 * silent clips of known length, so a test can count steps to the moment a sound ends. Calls such
 * as play and stop show at once, while fields written directly are taken up during a later step.
 * The closing tests use the OpenAL backend and a world with no audio system.
 */
#include "engine/audio/audio_components.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

// Silence of exactly `seconds` at 1 kHz, so steps of 1/8 s add up without rounding.
AudioClip clip_of(double seconds) {
  const std::vector<std::int16_t> pcm(static_cast<std::size_t>(seconds * 1000), 0);
  return AudioClip::from_samples("made", pcm, 1, 1000);
}

class AudioComponents : public ::testing::Test {
 protected:
  AudioComponents() {
    // 0.125 is exact in binary, so eight frames make exactly one second and the tests can compare
    // times closely.
    f.frame_time = 0.125f;
    f.world.set_data_loader(&f.loader);
    f.install_systems();
    // The lookup works only after install_systems has added the system; the pointer is borrowed
    // from the world and is not the fixture's to delete.
    audio = f.world.find_system<AudioSystem>();
    audio->add_clip("one_second", clip_of(1.0));
    audio->add_clip("half_second", clip_of(0.5));
  }

  // The fields are written after add_component has returned, so a test that wants play_on_awake to
  // act must switch the object off and on again.
  AudioSource& source(const std::string& clip, bool play_on_awake = false, const std::string& name = "src") {
    GameObject& o = f.object(name);
    auto& s = o.add_component<AudioSource>();
    s.clip = clip;
    s.play_on_awake = play_on_awake;
    return s;
  }

  sky_test::WorldFixture f;
  AudioSystem* audio = nullptr;
};

TEST_F(AudioComponents, HeadlessUsesTheNullDeviceAndTracksPlayingInRealTimeEvenAtTimeScaleZero) {
  ASSERT_NE(audio, nullptr);
  EXPECT_TRUE(audio->is_null());
  AudioSource& s = source("one_second");
  s.play();
  f.world.set_time_scale(0);
  // Seven frames reach 0.875 s although the time scale is zero; the eighth completes the
  // one-second clip and frees its voice.
  f.step(7);
  EXPECT_TRUE(s.is_playing());
  EXPECT_DOUBLE_EQ(s.time(), 0.875);
  f.step();
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(audio->device().active_voices(), 0);
}

TEST_F(AudioComponents, PausesHoldSoundsOnlyWhenAsked) {
  AudioSource& s = source("one_second");
  s.play();
  f.step(2);
  s.pause();
  // Twenty frames are 2.5 s, far more than the clip has left, so a pause that let time through
  // would end the sound.
  f.step(20);
  EXPECT_TRUE(s.is_paused());
  EXPECT_FALSE(s.is_playing());
  s.unpause();
  audio->set_paused(true);  // the whole world's sound, as a pause menu might
  f.step(20);
  // The system-wide pause holds the time at 0.25 s but leaves the source reporting that it plays,
  // unlike its own pause().
  EXPECT_TRUE(s.is_playing());
  EXPECT_DOUBLE_EQ(s.time(), 0.25);
  audio->set_paused(false);
  // 0.25 s already played plus six frames of 0.125 s is exactly the clip's length.
  f.step(6);
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioComponents, ClipNamesResolveUnderTheDataFolderAndBadOnesAreSilentWithOneLine) {
  struct Case {
    std::string name;
    double length;
    std::string logged;  // empty: nothing
  };
  const Case cases[] = {
      {"gunshot", 0.5, ""},                   // bare name: sounds/gunshot.ogg, else .wav
      {"explosion", 1.4, ""},                 // Ogg
      {"sounds/click.ogg", 0.05, ""},         // path under the data folder
      {"assets/sounds/click.ogg", 0.05, ""},  // the same, written from the project root
      {"", 0, ""},
      {"no_such_sound", 0, "no sound named 'no_such_sound'"},
      {"sounds/none.wav", 0, "cannot read"},
      {"../CMakeLists.txt", 0, "audio: clip '../CMakeLists.txt' is outside the data folder"},
      {"sounds/../../x.wav", 0, "is outside the data folder"},
      {"/etc/passwd", 0, "audio: clip '/etc/passwd' is outside the data folder"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the lines counted below come from this clip name only.
    f.capture.clear();
    AudioSource& s = source(c.name);
    EXPECT_NEAR(s.clip_length(), c.length, 0.001) << c.name;
    EXPECT_NEAR(s.clip_length(), c.length, 0.001) << c.name;  // decoded, or refused, once
    if (c.logged.empty()) {
      // The streamed front() is evaluated only when the check fails, that is when there is at
      // least one line.
      EXPECT_TRUE(f.capture.lines().empty()) << c.name << ": " << f.capture.lines().front();
    } else {
      ASSERT_EQ(f.capture.lines().size(), 1u) << c.name;
      EXPECT_NE(f.capture.lines()[0].find(c.logged), std::string::npos) << f.capture.lines()[0];
    }
    s.play();
    // A refused or empty name has length zero, and playing it must leave the source silent.
    EXPECT_EQ(s.is_playing(), c.length > 0) << c.name;
  }
}

TEST_F(AudioComponents, FieldsWrittenDirectlyReachTheSoundByTheNextFrame) {
  AudioSource& s = source("one_second");
  s.play();
  f.step(4);
  s.pitch = 2;  // the next frame still runs at the old pitch, then twice as fast
  // Four frames reached 0.5 s. The first of these two adds 0.125 at the old pitch, the second 0.25
  // at double pitch, giving 0.875; one more passes the end.
  f.step(2);
  EXPECT_TRUE(s.is_playing());
  f.step();
  EXPECT_FALSE(s.is_playing());

  s.pitch = 1;
  s.loop = true;
  s.play();
  f.step(20);
  EXPECT_TRUE(s.is_playing());
  // The loop flag is still set, so only the change of clip can stop the sound; the new clip does
  // not start by itself.
  s.clip = "half_second";  // a new clip stops the old one
  f.step();
  EXPECT_FALSE(s.is_playing());
  EXPECT_DOUBLE_EQ(s.clip_length(), 0.5);
}

TEST_F(AudioComponents, OneShotsOverlapTheMainClipAndStopEndsThemAll) {
  AudioSource& s = source("one_second");
  s.play_one_shot("half_second", 0.5f);
  s.play_one_shot("half_second");
  EXPECT_TRUE(s.is_playing());
  EXPECT_EQ(s.time(), 0.0);  // one-shots are not the main clip
  // Four frames are 0.5 s, the full length of both one-shots, so nothing is left to keep the
  // source playing.
  f.step(4);
  EXPECT_FALSE(s.is_playing());

  s.play();
  s.play_one_shot("half_second");
  EXPECT_EQ(audio->device().active_voices(), 2);
  s.stop();
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(audio->device().active_voices(), 0);
  EXPECT_DOUBLE_EQ(s.clip_length("half_second"), 0.5);
}

TEST_F(AudioComponents, EnablingPlaysOnAwakeDisablingStopsAndCopiesPlayOnTheirOwn) {
  AudioSource& s = source("one_second", /*play_on_awake=*/true);
  // Going through inactive and active again makes the source enable itself with play_on_awake now
  // set.
  s.game_object().set_active(false);
  s.game_object().set_active(true);
  EXPECT_TRUE(s.is_playing());
  s.set_enabled(false);
  EXPECT_FALSE(s.is_playing());
  s.set_enabled(true);
  EXPECT_TRUE(s.is_playing());
  s.game_object().set_active(false);
  EXPECT_FALSE(s.is_playing());
  s.game_object().set_active(true);

  GameObject& copy = f.world.instantiate(s.game_object());
  AudioSource& c = *copy.get_component<AudioSource>();
  EXPECT_TRUE(c.is_playing());
  // The copy holds a voice of its own, so stopping the original leaves exactly one active.
  s.stop();
  EXPECT_TRUE(c.is_playing());
  EXPECT_EQ(audio->device().active_voices(), 1);
  f.world.destroy(copy);
  // The voice count is read after a step that follows destroy, when the copy's sound must be gone.
  f.step();
  EXPECT_EQ(audio->device().active_voices(), 0);
}

TEST_F(AudioComponents, SceneDataSetsFieldsAndMessagesReachTheOperations) {
  const auto parsed = f.loader.parse_text("t.json", R"({"objects": [
      {"id": "cam", "name": "cam", "position": [1, 2, 3], "components": [{"type": "AudioListener"}]},
      {"id": "music", "name": "music", "components": [
        {"type": "AudioSource", "clip": "music_calm", "volume": 0.5, "loop": true, "pitch": 1.0}]}]})",
                                          DataKind::scene);
  ASSERT_TRUE(parsed.ok()) << parsed.errors.front();
  f.loader.build(f.world, parsed);
  GameObject& music = *f.world.find("music");
  AudioSource& s = *music.get_component<AudioSource>();
  EXPECT_FLOAT_EQ(s.volume, 0.5f);
  EXPECT_TRUE(s.is_playing());  // play_on_awake is on unless the data says otherwise
  // Runs one second past the clip's end, so only the loop flag from the data can explain that it
  // still plays.
  f.run_game_seconds(float(s.clip_length()) + 1);
  EXPECT_TRUE(s.is_playing());
  EXPECT_EQ(audio->device().listener().position, vec3(1, 2, 3));

  music.send_message("stop");
  EXPECT_FALSE(s.is_playing());
  music.send_message("play_one_shot", "click");
  EXPECT_TRUE(s.is_playing());
  // The main clip was stopped above, so this pauses a source that has only a one-shot sounding.
  music.send_message("pause");
  EXPECT_TRUE(s.is_paused());
}

TEST_F(AudioComponents, WithoutAListenerTheMainCameraHears) {
  GameObject& camera = f.object("camera");
  f.world.set_tag(camera, "MainCamera");
  // Camera and ears stand on different axes, so the listener position tells which of them was
  // used. An enabled AudioListener wins; once disabled, the camera takes over.
  camera.transform().set_position({5, 0, 0});
  GameObject& ears = f.object("ears");
  ears.transform().set_position({0, 7, 0});
  auto& listener = ears.add_component<AudioListener>();
  f.step();
  EXPECT_EQ(audio->device().listener().position, vec3(0, 7, 0));
  listener.set_enabled(false);
  f.step();
  EXPECT_EQ(audio->device().listener().position, vec3(5, 0, 0));
}

// With a window the system opens OpenAL; its silent driver stands in for sound hardware.
TEST(AudioOpenAl, WindowedSystemPlaysThroughTheRealBackend) {
  // Has to be set before the system opens its device, because OpenAL Soft reads its settings at
  // its first call.
  setenv("ALSOFT_DRIVERS", "null", 1);
  sky_test::WorldFixture f;
  f.world.set_data_loader(&f.loader);
  AudioSystem audio(f.world, /*headless=*/false);
  if (audio.is_null()) GTEST_SKIP() << "OpenAL Soft without its null driver";
  f.world.add_system(&audio);
  auto& s = f.object().add_component<AudioSource>();
  s.clip = "music_calm";
  s.loop = true;
  s.play();
  s.play_one_shot("gunshot");
  f.step(3);
  EXPECT_TRUE(s.is_playing());
  EXPECT_GT(s.clip_length(), 7.0);
  s.stop();
  f.step();
  EXPECT_EQ(audio.device().active_voices(), 0);
  // The system is a local destroyed before the fixture, so the scene's sources are unloaded while
  // it still exists, and it is then taken out of the world.
  f.world.unload_scene_objects();
  f.world.remove_system(&audio);
}

TEST(AudioWithoutSystem, SourcesStaySilentAndReportNothing) {
  // No systems are installed here, so play, one-shots and length queries must all cope without an
  // AudioSystem.
  sky_test::WorldFixture f;
  auto& s = f.object().add_component<AudioSource>();
  s.clip = "gunshot";
  s.play();
  s.play_one_shot("gunshot");
  f.step();
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(s.clip_length(), 0.0);
}

}  // namespace
}  // namespace engine
