// The cue players on the null device: which clip plays, when, and for how long it keeps the source
// playing. Clips are silence of exact lengths so the frame steps (1/8 s) add up without rounding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/prefs/pref_store.h"
#include "game/audio/audio_pause1.h"
#include "game/audio/ingame_music.h"
#include "game/audio/interactive_sound_player.h"
#include "game/audio/play_fx.h"
#include "game/menus/game_manager1.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

using game::GameManager1;

// One channel at 1000 samples a second makes an eighth of a second exactly 125 samples, so clip
// lengths in eighths carry no rounding.
engine::AudioClip silence(double seconds) {
  const std::vector<std::int16_t> pcm(static_cast<std::size_t>(seconds * 1000), 0);
  return engine::AudioClip::from_samples("made", pcm, 1, 1000);
}

// World with an audio system, a 1/8 s frame and clips len1 to len32, from 0.125 s to 4 s. The
// effect volume is static and is set above zero here, since the cues tested at zero stay silent; a
// test that varies it does so after construction.
struct CueWorld : sky_test::WorldFixture {
  CueWorld() : sky_test::WorldFixture(game::register_game_types) {
    frame_time = 0.125f;
    world.set_data_loader(&loader);
    install_systems();
    audio = world.find_system<engine::AudioSystem>();
    for (int eighths = 1; eighths <= 32; ++eighths) audio->add_clip(clip(eighths), silence(eighths / 8.0));
    GameManager1::sound_volume = 0.5f;
  }

  // The name of a clip `eighths` / 8 seconds long.
  static std::string clip(int eighths) { return "len" + std::to_string(eighths); }

  // Leaves the first frame to the caller, so a test can fill in the clip fields before it.
  // play_on_awake is off so that the voices counted come from cues alone.
  engine::GameObject& sound_object() {
    engine::GameObject& o = object("interactive_sound");
    o.add_component<engine::AudioSource>().play_on_awake = false;
    player = &o.add_component<game::interactive_sound_player>();
    return o;
  }

  // Gives the music the tag ingame_music and no clip, so it adds no voice unless a test assigns
  // one. After the first frame main_menu_music of the sound player refers to this object, though
  // no test sets it.
  engine::GameObject& music_object() {
    engine::GameObject& o = object("music");
    o.set_tag("ingame_music");
    music = &o.add_component<engine::AudioSource>();
    music->play_on_awake = false;
    music->loop = true;
    return o;
  }

  int voices() { return audio->device().active_voices(); }

  // Seconds until the device falls quiet (at most 10), in whole frames.
  double seconds_until_quiet() {
    // Every frame that starts with a voice adds 0.125 s: a len4 clip takes four frames and gives
    // 0.5. The 10 s cap ends the loop after 80 frames if a looping source never falls quiet.
    double t = 0;
    while (voices() > 0 && t < 10) {
      step();
      t += frame_time;
    }
    return t;
  }

  engine::AudioSystem* audio = nullptr;
  game::interactive_sound_player* player = nullptr;
  engine::AudioSource* music = nullptr;
};

// --- the voice-line queue

struct QueueTest : ::testing::Test {
  // Three lines of different length, so both current_clip and the moment the sound ends tell which
  // one is playing.
  QueueTest() {
    f.sound_object();
    f.player->open_fire = CueWorld::clip(8);       // 1 s
    f.player->try_again = CueWorld::clip(4);       // 0.5 s
    f.player->shoot_for_head = CueWorld::clip(2);  // 0.25 s
    f.step();
  }
  void say(const char* cue) { f.player->game_object().send_message(cue); }
  CueWorld f;
};

TEST_F(QueueTest, SecondLineInTheSameFrameWaitsTheWholeFirstLine) {
  say("play_open_fire");
  say("play_try_again");
  EXPECT_TRUE(f.player->is_queued);
  EXPECT_EQ(f.voices(), 1);
  // Seven frames leave the first line one frame to go; the eighth ends it and starts the second at
  // once, so the voice count stays at 1.
  f.run_game_seconds(0.875f);
  EXPECT_EQ(f.voices(), 1);
  EXPECT_EQ(f.player->current_clip, CueWorld::clip(8));
  f.run_game_seconds(0.125f);
  EXPECT_FALSE(f.player->is_queued);
  EXPECT_EQ(f.player->current_clip, CueWorld::clip(4));
  EXPECT_EQ(f.voices(), 1);
  EXPECT_DOUBLE_EQ(f.seconds_until_quiet(), 0.5);
}

// Only one line can wait. A third neither replaces it nor joins it but sounds immediately and
// becomes current_clip; the wait already under way keeps its original length of 1 s.
TEST_F(QueueTest, ThirdLineWhileOneWaitsPlaysAtOnceOverTheCurrentOne) {
  say("play_open_fire");
  say("play_try_again");
  say("play_shoot_for_head");
  EXPECT_EQ(f.voices(), 2);  // the first and the third
  EXPECT_EQ(f.player->current_clip, CueWorld::clip(2));
  EXPECT_EQ(f.player->queued_clip, CueWorld::clip(4));
  // The second still waits the first line's full second, not the third's quarter.
  f.run_game_seconds(0.875f);
  EXPECT_TRUE(f.player->is_queued);
  f.run_game_seconds(0.125f);
  EXPECT_FALSE(f.player->is_queued);
  EXPECT_EQ(f.player->current_clip, CueWorld::clip(4));
  // The quarter-second third line is long over and the first has just ended, so the one voice left
  // is the second line.
  EXPECT_EQ(f.voices(), 1);
}

TEST_F(QueueTest, WaitCountsTheCurrentLinesFullLengthFromWhenTheNextIsQueued) {
  say("play_open_fire");
  // The half second already played is not deducted from the wait, which opens half a second of
  // silence between the lines.
  f.run_game_seconds(0.5f);
  say("play_try_again");
  f.run_game_seconds(0.75f);  // the first line ended at 1 s; the second is due at 1.5 s
  EXPECT_EQ(f.voices(), 0);
  EXPECT_TRUE(f.player->is_queued);
  f.run_game_seconds(0.25f);
  EXPECT_EQ(f.voices(), 1);
  EXPECT_EQ(f.player->current_clip, CueWorld::clip(4));
}

TEST_F(QueueTest, LineAfterTheLastHasEndedPlaysAtOnce) {
  say("play_try_again");
  EXPECT_DOUBLE_EQ(f.seconds_until_quiet(), 0.5);
  say("play_open_fire");
  EXPECT_FALSE(f.player->is_queued);
  EXPECT_EQ(f.voices(), 1);
}

TEST_F(QueueTest, SpottedLineIsQueuedAndAlsoPlayedAtOnce) {
  f.player->spotted_sound = CueWorld::clip(3);
  say("play_open_fire");
  // The two voices are open_fire and the immediate copy of the spotted line; the queued copy is
  // still waiting.
  say("play_spotted_sound");
  EXPECT_TRUE(f.player->is_queued);
  EXPECT_EQ(f.voices(), 2);
}

// --- other cues

TEST(GunfireCue, PlaysOnEverySecondCall) {
  CueWorld f;
  f.sound_object();
  f.player->fire_sound = CueWorld::clip(8);
  f.step();
  // No frame runs in between, so the one-second shots overlap and the voice count equals the shots
  // heard. temp goes from 0 to 1 on a silent call and back to 0 on a call that plays: of five
  // calls, the second and fourth sound.
  for (int i = 0; i < 4; ++i) f.player->game_object().send_message("play_fire_sound");
  EXPECT_EQ(f.voices(), 2);
  EXPECT_EQ(f.player->temp, 0);
  f.player->game_object().send_message("play_fire_sound");
  EXPECT_EQ(f.voices(), 2);
  EXPECT_EQ(f.player->temp, 1);
}

// Every cue of both players, with the clip field it plays. Each clip has its own length, so the time
// the sound lasts tells which clip played.
struct CueCase {
  const char* message;
  // Exactly one of clip and clips is set in each row, for a field holding a single name or a list
  // of names.
  std::string game::interactive_sound_player::*clip = nullptr;
  std::vector<std::string> game::interactive_sound_player::*clips = nullptr;
};

// play_kill_them_all and play_kill_em_all share one list. The 24 rows use len2 to len25; the
// fixture provides clips up to len32.
const CueCase kPlayerCues[] = {
    {"play_looser", &game::interactive_sound_player::looser},
    {"play_mission_accomplished", nullptr, &game::interactive_sound_player::mission_accom},
    {"play_generic_mission_fail", nullptr, &game::interactive_sound_player::generic_mission_fail},
    {"play_wave_sound", nullptr, &game::interactive_sound_player::wave_sounds},
    {"play_kill_them_all", nullptr, &game::interactive_sound_player::kill_them_all},
    {"play_kill_em_all", nullptr, &game::interactive_sound_player::kill_them_all},
    {"play_you_spotted", nullptr, &game::interactive_sound_player::you_are_spotted},
    {"play_golden_shot", nullptr, &game::interactive_sound_player::golden_bullet},
    {"play_head_shot", &game::interactive_sound_player::head_shot},
    {"play_request_air_support", &game::interactive_sound_player::request_air_support},
    {"play_random_military_sound", &game::interactive_sound_player::random_military_sound},
    {"play_under_heavyfire", &game::interactive_sound_player::under_heavy_fire},
    {"barrel_shot_sound", &game::interactive_sound_player::barrel_blast},
    {"building_blast_sound", &game::interactive_sound_player::building_blast},
    {"wood_hit_sound", &game::interactive_sound_player::wood_hit},
    {"player_hit", &game::interactive_sound_player::player_bullet_hit},
    {"play_blast_shot", &game::interactive_sound_player::player_blast_hit},
    {"play_open_fire", &game::interactive_sound_player::open_fire},
    {"play_youare_notforjob", &game::interactive_sound_player::you_not_forjob},
    {"play_youare_notgood", &game::interactive_sound_player::you_are_notgood},
    {"play_shoot_for_head", &game::interactive_sound_player::shoot_for_head},
    {"play_try_again", &game::interactive_sound_player::try_again},
    {"try_some_othertime", &game::interactive_sound_player::try_some_time},
    {"play_spotted_sound", &game::interactive_sound_player::spotted_sound},
};

TEST(InteractiveSoundPlayer, EachCuePlaysItsOwnClipAndNoneWhileTheEffectVolumeIsZero) {
  for (float volume : {0.5f, 0.0f}) {
    int eighths = 1;
    for (const CueCase& c : kPlayerCues) {
      CueWorld f;
      f.sound_object();
      f.music_object();
      ++eighths;
      if (c.clip) f.player->*c.clip = CueWorld::clip(eighths);
      // One entry leaves a cue that chooses from a list nothing else to choose.
      if (c.clips) f.player->*c.clips = {CueWorld::clip(eighths)};
      f.step();
      GameManager1::sound_volume = volume;
      // 0.7 is neither the 0 used to silence the music nor the 1 it is restored to, so a cue that
      // touched it would show.
      f.music->volume = 0.7f;
      f.player->game_object().send_message(c.message);
      if (volume > 0) {
        EXPECT_DOUBLE_EQ(f.seconds_until_quiet(), eighths / 8.0) << c.message;
      } else {
        EXPECT_EQ(f.voices(), 0) << c.message;
        EXPECT_FALSE(f.player->is_queued) << c.message;
        EXPECT_FLOAT_EQ(f.music->volume, 0.7f) << c.message;  // nor is the music silenced
      }
    }
  }
}

TEST(InteractiveSoundPlayer, GoldenShotLineIsSkippedWhileTheSourcePlays) {
  CueWorld f;
  f.sound_object();
  f.player->head_shot = CueWorld::clip(8);
  f.player->golden_bullet = {CueWorld::clip(2)};
  f.step();
  f.player->game_object().send_message("play_head_shot");
  f.player->game_object().send_message("play_golden_shot");
  EXPECT_EQ(f.voices(), 1);
}

TEST(InteractiveSoundPlayer, MissionAccomplishedSilencesTheMusicForTheClipThenRestoresFullVolume) {
  CueWorld f;
  f.sound_object();
  f.music_object();
  f.player->mission_accom = {CueWorld::clip(8)};
  f.step();
  EXPECT_EQ(f.player->main_menu_music.get(), &f.music->game_object());
  f.music->volume = 0.2f;  // the stored music volume; the restore ignores it
  f.player->game_object().send_message("play_mission_accomplished");
  EXPECT_FLOAT_EQ(f.music->volume, 0.0f);
  // The clip lasts eight frames: the music is still silent after seven and comes back on the
  // eighth.
  f.run_game_seconds(0.875f);
  EXPECT_FLOAT_EQ(f.music->volume, 0.0f);
  f.run_game_seconds(0.125f);
  EXPECT_FLOAT_EQ(f.music->volume, 1.0f);
}

TEST(InteractiveSoundPlayer, MansLeftOutsideItsListOrEmptyLogsTheProblem) {
  struct Case {
    int n;
    bool plays;
  };
  for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{-1, false}}) {
    CueWorld f;
    f.sound_object();
    // Two entries, so 2 is one past the end and -1 lies before the start. Both have to be caught
    // and logged instead of being used to read the list.
    f.player->mans_left = {CueWorld::clip(4), ""};
    f.step();
    f.player->game_object().send_message("play_mans_left", c.n);
    EXPECT_EQ(f.voices(), c.plays ? 1 : 0) << c.n;
    EXPECT_EQ(f.logged("check mans left array! there is a problem"), !c.plays) << c.n;
  }
}

TEST(InteractiveSoundPlayer, TagsItsObjectOnCreation) {
  CueWorld f;
  f.sound_object();
  // Neither sound_object nor a frame has set the tag, so it comes from adding the component; the
  // object only shares the text as its name.
  EXPECT_EQ(f.player->game_object().tag(), "interactive_sound");
}

// --- the main camera's players

TEST(PlayFX, AnnouncementsPlayTheirClipsAndNoneWhileTheEffectVolumeIsZero) {
  struct Case {
    const char* message;
    // A null pointer marks the cue whose field, player_killed, is a list; the test fills it with a
    // single clip.
    std::string game::PlayFX::*clip;
  };
  const Case cases[] = {
      {"Click", &game::PlayFX::click},
      {"play_btn_pressed", &game::PlayFX::play_sound},
      {"play_air_strike_sound", &game::PlayFX::air_strike_sound},
      {"play_request_air_strike", &game::PlayFX::request_air_strike},
      {"play_open_fire_sound", &game::PlayFX::open_fire},
      {"play_mission_accomplish_sound", &game::PlayFX::mission_accomplish},
      {"play_under_heavy_fire", &game::PlayFX::under_heavy_fire},
      {"play_player_killed_sound", nullptr},
  };
  for (float volume : {0.5f, 0.0f}) {
    int eighths = 1;
    for (const Case& c : cases) {
      CueWorld f;
      engine::GameObject& cam = f.object("camera");
      cam.add_component<engine::AudioSource>().play_on_awake = false;
      auto& fx = cam.add_component<game::PlayFX>();
      ++eighths;
      if (c.clip)
        fx.*c.clip = CueWorld::clip(eighths);
      else
        fx.player_killed = {CueWorld::clip(eighths)};
      f.step();
      GameManager1::sound_volume = volume;
      cam.send_message(c.message);
      EXPECT_DOUBLE_EQ(f.seconds_until_quiet(), volume > 0 ? eighths / 8.0 : 0.0) << c.message;
    }
  }
}

TEST(PlayFx, ClickFollowsTheStoredEffectVolume) {
  struct Case {
    bool stored;
    float sound_value;
    bool plays;
  };
  // CueWorld has set GameManager1::sound_volume to 0.5, yet the first case expects silence: the
  // click goes by the stored sound_value, and a missing one counts as zero.
  for (const Case c : {Case{false, 0, false}, Case{true, 0, false}, Case{true, 0.2f, true}}) {
    for (const char* message : {"Click", "play_click_sound"}) {
      CueWorld f;
      if (c.stored) f.prefs.set_float("sound_value", c.sound_value);
      engine::GameObject& cam = f.object("camera");
      cam.add_component<engine::AudioSource>().play_on_awake = false;
      cam.add_component<game::play_fx>().click_sound = CueWorld::clip(1);
      f.step();
      cam.send_message(message);
      EXPECT_EQ(f.voices(), c.plays ? 1 : 0) << message << " " << c.sound_value;
    }
  }
}

// --- music and volumes

TEST(IngameMusic, StartsCalmAndChangeMusicSwitchesAndRestartsTheTrack) {
  CueWorld f;
  f.music_object();
  auto& m = f.music->game_object().add_component<game::ingame_music>();
  // Tracks of 4 s and 3 s outlast the one-second runs below, so a time of 0.0 can only come from a
  // restart, not from looping.
  m.clip1 = CueWorld::clip(32);
  m.clip2 = CueWorld::clip(24);
  f.music->clip = m.clip1;
  f.step();
  // music_object turned play_on_awake off, so it is ingame_music that started the source.
  EXPECT_TRUE(f.music->is_playing());
  f.run_game_seconds(1.0f);
  f.music->game_object().send_message("change_music", 2);
  EXPECT_EQ(f.music->clip, m.clip2);
  EXPECT_DOUBLE_EQ(f.music->time(), 0.0);
  f.run_game_seconds(1.0f);
  EXPECT_GT(f.music->time(), 0.5);
  f.music->game_object().send_message("change_music", 2);  // again: from the beginning
  EXPECT_DOUBLE_EQ(f.music->time(), 0.0);
  f.music->game_object().send_message("change_music", 1);
  EXPECT_EQ(f.music->clip, m.clip1);
  EXPECT_EQ(f.voices(), 1);
}

TEST(AudioPause1, SourcesFollowTheStoredVolumeEveryFrameAndPublishIt) {
  // The same checks for both kinds: isMusic selects the stored key, the published static and the
  // group.
  for (bool is_music : {false, true}) {
    CueWorld f;
    const char* key = is_music ? "music_value" : "sound_value";
    f.prefs.set_float(key, 0.2f);
    engine::GameObject& o = f.object("src");
    auto& source = o.add_component<engine::AudioSource>();
    o.add_component<game::AudioPause1>().isMusic = is_music;
    f.step();
    EXPECT_FLOAT_EQ(source.volume, 0.2f);
    EXPECT_FLOAT_EQ(is_music ? GameManager1::music_volume : GameManager1::sound_volume, 0.2f);
    // Sources that carry only the group (explosions, rotors) follow the same value.
    const char* group = is_music ? game::AudioPause1::kMusicGroup : game::AudioPause1::kEffectsGroup;
    EXPECT_FLOAT_EQ(f.audio->group_volume(group), 0.2f);
    // Changed after the source has taken the first value, so the next frame has to read the
    // preference again.
    f.prefs.set_float(key, 0.0f);
    f.step();
    EXPECT_FLOAT_EQ(source.volume, 0.0f);
    EXPECT_FLOAT_EQ(f.audio->group_volume(group), 0.0f);
  }
}

TEST(AudioPause1, NothingStoredYetMeansSilence) {
  CueWorld f;
  engine::GameObject& o = f.object("src");
  auto& source = o.add_component<engine::AudioSource>();
  o.add_component<game::AudioPause1>();
  f.step();
  EXPECT_FLOAT_EQ(source.volume, 0.0f);
  // The fixture left 0.5 here, so the zero was written by the component; without isMusic set it
  // belongs to the effects.
  EXPECT_FLOAT_EQ(GameManager1::sound_volume, 0.0f);
}

}  // namespace
