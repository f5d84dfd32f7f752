// The curve-driven popups and the small HUD helpers: they finish on a frozen or slowed game, reveal
// their follow-up objects once per showing, and restart each time they are shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets/canvas.h"
#include "engine/ui/widgets/graphics.h"
#include "game/hud/blinking_text.h"
#include "game/hud/curve_fadeout.h"
#include "game/hud/curve_move.h"
#include "game/hud/fade.h"
#include "game/hud/popup_scaling.h"
#include "game/menus/game_manager1.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// Stands in for the results screen on the object tagged "ingamegui".
struct ResultsStub : engine::Component {
  // A list rather than a flag, so a test can count the reports, one per showing, and also work out
  // how many frames after the showing each one came.
  std::vector<uint64_t> completed_at;  // frame numbers
  void success_effect_completed() { completed_at.push_back(world().time().frame_count); }
  static void describe(engine::TypeInfo<ResultsStub>& t) {
    // The operation is registered under its name because the stub is reached by a named message,
    // not by a direct call.
    t.operation("success_effect_completed", &ResultsStub::success_effect_completed);
  }
};

// Passed to the fixture's constructor, so the game's components and the stub are both known before
// a test adds any of them.
void register_types(engine::Registry& r) {
  game::register_game_types(r);
  r.add<ResultsStub>("ResultsStub");
}

struct PopupWorld : sky_test::WorldFixture {
  PopupWorld() : sky_test::WorldFixture(register_types) {}

  // An inactive object; configure it, then show it.
  engine::GameObject& staged(const std::string& name) {
    // The object is switched off before any component is added, so the later set_active(true) is
    // the popup's first showing and finds its fields already configured.
    engine::GameObject& o = object(name);
    o.set_active(false);
    return o;
  }
  // Frames until `done` holds (at most `limit`).
  template <class Done>
  int frames_until(Done done, int limit = 400) {
    // The condition is tested before stepping, so one that already holds gives 0. One that never
    // holds gives `limit`, which makes the caller's upper bound fail instead of hanging the run.
    int n = 0;
    while (!done() && n < limit) {
      step();
      ++n;
    }
    return n;
  }
};

TEST(CurveMove, FinishesAndReportsWhilePaused) {
  PopupWorld f;
  engine::GameObject& hud = f.object("hud");
  hud.set_tag("ingamegui");
  auto& results = f.world.add_component<ResultsStub>(hud);
  // Created active on purpose: the popup has to hide its follow-up objects when it is shown,
  // before it can reveal them.
  engine::GameObject& follow = f.object("stars");
  engine::GameObject& panel = f.staged("success_panel");
  panel.transform().set_local_position({10, 20, 0});
  auto& move = f.world.add_component<game::curveMove>(panel);
  move.effect_completed_msg = true;
  move.next_obj = {engine::ObjectRef(follow)};
  // With scaled time stopped, the curve can only advance by its fixed increment per frame.
  f.world.set_time_scale(0);
  // Read before the panel is switched on, so the report frame below is measured from the showing
  // itself.
  const uint64_t shown_at = f.world.time().frame_count;
  panel.set_active(true);
  f.step();
  EXPECT_FALSE(follow.active_self()) << "follow-up objects wait for the reveal";
  EXPECT_LT(panel.transform().local_position().x, 10.f) << "starts off to the left";

  // The leading 1 is the step already taken above. At 0.025 a frame the curve needs 1 / 0.025 = 40
  // frames, and the bounds leave room for rounding in the float sum.
  const int frames = 1 + f.frames_until([&] { return move.incrementStep >= 1; });
  EXPECT_GE(frames, 38);
  EXPECT_LE(frames, 41);
  EXPECT_NEAR(panel.transform().local_position().x, 10.f, 1e-3f);
  EXPECT_NEAR(panel.transform().local_position().y, 20.f, 1e-3f);
  ASSERT_EQ(results.completed_at.size(), 1u) << "completion is reported once per showing";
  const auto report_frame = int(results.completed_at[0] - shown_at);
  // At 0.025 a frame, 15 to 17 frames put the report at about step 0.4, well before the curve ends
  // at 1.
  EXPECT_GE(report_frame, 15);
  EXPECT_LE(report_frame, 17);
  EXPECT_TRUE(follow.active_self());

  // Shown again: from the offset and step 0, with its reveal ahead of it again.
  panel.set_active(false);
  // No frame is stepped before the checks that follow: a repeat showing has to reset the step, the
  // follow-up object and the position as part of being switched on.
  panel.set_active(true);
  EXPECT_FLOAT_EQ(move.incrementStep, 0);
  EXPECT_FALSE(follow.active_self());
  // The default slide offset is 200 to the left of the resting place, so the panel restarts at 10
  // - 200 = -190. The resting place must still be the original 10, not wherever the last showing
  // left off.
  EXPECT_NEAR(panel.transform().local_position().x, 10.f - 200.f, 1e-3f);
  f.frames_until([&] { return move.incrementStep >= 1; });
  // One report from the first showing and one from the second, which shows that the once-only
  // guard is reset between showings.
  EXPECT_EQ(results.completed_at.size(), 2u);
}

// On an object with a RectTransform, the slide is checked on anchored_position, and it must return
// to the anchored position set before the showing.
TEST(CurveMove, APanelSlidesItsAnchoredPosition) {
  PopupWorld f;
  engine::GameObject& panel = f.staged("card");
  auto& rect = f.world.add_component<engine::RectTransform>(panel);
  rect.anchored_position = {40, -30};
  auto& move = f.world.add_component<game::curveMove>(panel);
  // Replaces the default sideways offset: the slide starts at -30 + 300 = 270 and comes down to
  // -30, so after one frame y is still above 200.
  move.quickSlideDistance = {0, 300, 0};
  panel.set_active(true);
  f.step();
  EXPECT_GT(rect.anchored_position.y, 200.f) << "starts above";
  f.frames_until([&] { return move.incrementStep >= 1; });
  EXPECT_NEAR(rect.anchored_position.x, 40.f, 1e-3f);
  EXPECT_NEAR(rect.anchored_position.y, -30.f, 1e-2f);
}

// Each member finishes on a frozen game within its frozen increment's frame count, and at game speed
// by its `speed`.
struct FinishCase {
  const char* member;
  float time_scale;
  // Both bounds are inclusive, and they count the first frame after the showing.
  int min_frames, max_frames;
};

class PopupFinishes : public ::testing::TestWithParam<FinishCase> {};

TEST_P(PopupFinishes, WithinFrames) {
  const FinishCase c = GetParam();
  PopupWorld f;
  engine::GameObject& o = f.staged("popup");
  // The step is read through the shared base, so one loop can time all the members.
  game::curve_popup* popup = nullptr;
  const std::string member = c.member;
  if (member == "curveMove") {
    popup = &f.world.add_component<game::curveMove>(o);
  } else if (member == "curve_fadeout") {
    // The two fadeouts work on different graphics, RawImage here and Image below, so the matching
    // one is in place before the popup is added and shown.
    f.world.add_component<engine::RawImage>(o);
    popup = &f.world.add_component<game::curve_fadeout>(o);
  } else if (member == "curve_fadeout_image") {
    f.world.add_component<engine::Image>(o);
    popup = &f.world.add_component<game::curve_fadeout_image>(o);
  } else {
    // Taken for any name not matched above, so a new member needs its own branch or its cases will
    // time popup_scaling instead.
    popup = &f.world.add_component<game::popup_scaling>(o);
  }
  f.world.set_time_scale(c.time_scale);
  o.set_active(true);
  const int frames = f.frames_until([&] { return popup->incrementStep >= 1; });
  EXPECT_GE(frames, c.min_frames) << member;
  EXPECT_LE(frames, c.max_frames) << member;
}

// Frames are 1 over the step per frame, rounded up: 1 / 0.03 = 33.3 gives 34, and 1 / (0.03 +
// 1/120) = 26.1 gives 27. popup_scaling at 0.5 adds no fixed increment, so it takes 1 / (1/120) =
// 120 frames.
INSTANTIATE_TEST_SUITE_P(Members, PopupFinishes,
                         ::testing::Values(FinishCase{"curveMove", 0, 39, 41},            // 0.025 a frame
                                           FinishCase{"curve_fadeout", 0, 33, 35},        // 0.03 a frame
                                           FinishCase{"popup_scaling", 0, 33, 35},        // 0.03 a frame
                                           FinishCase{"curve_fadeout_image", 0, 33, 35},  // frozen below 0.9
                                           // slowed to 0.5: 0.03 a frame plus half the speed (1/120) a frame
                                           FinishCase{"curve_fadeout_image", 0.5f, 26, 28},
                                           FinishCase{"curveMove", 1, 59, 61},  // one second at speed 1
                                           FinishCase{"popup_scaling", 0.5f, 119, 121}),
                         [](const auto& info) {
                           // Test names cannot hold a decimal point, so the time scale is
                           // multiplied by ten: 0.5 ends in _5 and 1 in _10. The member and scale
                           // together must stay unique.
                           return std::string(info.param.member) + "_" +
                                  std::to_string(int(info.param.time_scale * 10));
                         });

TEST(CurveMoveDisable, SwitchesItselfOffAtTheEnd) {
  PopupWorld f;
  engine::GameObject& o = f.staged("toast");
  o.transform().set_local_position({5, 0, 0});
  auto& move = f.world.add_component<game::curve_move_disable>(o);
  o.set_active(true);
  f.step();
  EXPECT_TRUE(o.active_self());
  // Waits for the object to go inactive rather than for step 1, since the switch-off may come as
  // soon as the slide is in place.
  f.frames_until([&] { return !o.active_self(); }, 120);
  EXPECT_FALSE(o.active_self());
  EXPECT_GT(move.incrementStep, 0.5f) << "off once in place, or at the curve's end";
  EXPECT_NEAR(o.transform().local_position().x, 5.f, 1e-4f);
  // Shown again it slides in again from the offset.
  o.set_active(true);
  // Checked without stepping a frame, so the reset belongs to the switch-on itself and the old end
  // position is not shown for a frame.
  EXPECT_FLOAT_EQ(move.incrementStep, 0);
  EXPECT_NEAR(o.transform().local_position().x, 5.f - 200.f, 1e-3f);
}

TEST(CurveFadeoutImage, FadesBetweenItsAlphasThenRevealsAndSwitchesOff) {
  PopupWorld f;
  engine::GameObject& follow = f.object("after");
  engine::GameObject& o = f.staged("veil");
  auto& image = f.world.add_component<engine::Image>(o);
  image.color = {0.2f, 0.4f, 0.6f, 1};
  auto& fade = f.world.add_component<game::curve_fadeout_image>(o);
  // The offsets are alphas: the fade runs from 0.25 to 0.75, not from clear to opaque.
  fade.initial_offset = 0.25f;
  fade.final_offset = 0.75f;
  fade.should_disable = true;
  fade.next_obj = {engine::ObjectRef(follow)};
  f.world.set_time_scale(0.1f);  // the enemy close-up's slow motion
  o.set_active(true);
  EXPECT_FLOAT_EQ(image.color.a, 1) << "the first showing waits for the first frame";
  f.step();
  EXPECT_GT(image.color.a, 0.25f);
  // An upper bound this close to 0.25 shows that the first frame has moved only a little way along
  // the curve.
  EXPECT_LT(image.color.a, 0.3f);
  EXPECT_FLOAT_EQ(image.color.r, 0.2f) << "keeps the image's own colour";
  EXPECT_FALSE(follow.active_self());
  // At this time scale a frame adds 0.03 + 0.1 / 60, about 0.0317, so the fade ends after about 32
  // frames, inside the limit of 60.
  f.frames_until([&] { return !o.active_self(); }, 60);
  EXPECT_FALSE(o.active_self());
  EXPECT_TRUE(follow.active_self());
  // Switching off must not reset the colour: the image keeps its final alpha while inactive.
  EXPECT_NEAR(image.color.a, 0.75f, 1e-3f);
  EXPECT_FLOAT_EQ(image.color.b, 0.6f);
}

TEST(CurveFadeout, FirstShowingFromHalfLaterShowingsFromClear) {
  PopupWorld f;
  engine::GameObject& o = f.staged("flash");
  auto& raw = f.world.add_component<engine::RawImage>(o);
  auto& fade = f.world.add_component<game::curve_fadeout>(o);
  o.set_active(true);
  EXPECT_FLOAT_EQ(raw.color.a, 1) << "the first showing waits for the first frame";
  f.step();
  EXPECT_FLOAT_EQ(raw.color.a, 0.5f) << "the curve starts at 0";
  f.step();
  EXPECT_GT(raw.color.a, 0.5f);
  f.frames_until([&] { return fade.incrementStep >= 1; });
  EXPECT_NEAR(raw.color.a, 1.f, 1e-3f) << "opaque is alpha 1, not 255";
  o.set_active(false);
  o.set_active(true);
  // A repeat showing sets the alpha to 0 at once, without waiting for a frame, unlike the first
  // showing, which keeps the image's own alpha until its first frame.
  EXPECT_FLOAT_EQ(raw.color.a, 0);
}

TEST(PopupScalingDisable, RevealsAtHalfAndStopsAtOne) {
  PopupWorld f;
  engine::GameObject& follow = f.object("after");
  engine::GameObject& o = f.staged("badge");
  auto& pop = f.world.add_component<game::popup_scaling_disable>(o);
  pop.initial_scale_factor = 0.2f;
  pop.final_scale_factor = 1.5f;
  pop.next_obj = {engine::ObjectRef(follow)};
  f.world.set_time_scale(0);
  o.set_active(true);
  f.step();
  EXPECT_FALSE(follow.active_self());
  // The small tolerance accepts a float sum that lands just short of a half. The extra step
  // afterwards gives the reveal a frame to happen.
  f.frames_until([&] { return pop.incrementStep >= 0.5f - 1e-4f; });
  f.step();
  EXPECT_TRUE(follow.active_self());
  f.frames_until([&] { return pop.incrementStep >= 1; });
  const float at_end = pop.incrementStep;
  // Five more frames must leave the step where it ended, so the popup has stopped and its scale
  // holds at 1.5.
  f.step(5);
  EXPECT_FLOAT_EQ(pop.incrementStep, at_end);
  EXPECT_NEAR(o.transform().local_scale().x, 1.5f, 1e-3f);
}

// --- the sound-driven popup, on the null audio device

engine::AudioClip silence(double seconds) {
  // At 1000 samples a second in one channel, a sample is a millisecond: 2.0 seconds gives 2000
  // zero samples, so the length is exact.
  const std::vector<std::int16_t> pcm(static_cast<std::size_t>(seconds * 1000), 0);
  return engine::AudioClip::from_samples("made", pcm, 1, 1000);
}

struct SoundPopupWorld : PopupWorld {
  SoundPopupWorld() {
    frame_time = 0.05f;
    world.set_data_loader(&loader);
    install_systems();
    // The clip can only be added once install_systems has created the audio system that
    // find_system looks up.
    world.find_system<engine::AudioSystem>()->add_clip("hit", silence(2.0));
    // The volume is static and outlives a world, so it is set here: a 0 left by the muted test
    // would otherwise switch off sound pacing in a later one.
    game::GameManager1::sound_volume = 1;
  }
  // A dormant template; its copies wake tagged "Particle".
  engine::GameObject& effect_template() {
    engine::GameObject& e = object("burst");
    // The template must not turn up in the tag search, since the test expects to find exactly one
    // object, the copy.
    world.mark_prototype(e);
    e.set_tag("Particle");
    return e;
  }
};

TEST(PopupScalingSound, PacedByItsHitSoundUntilPointThreeThenBySpeed) {
  SoundPopupWorld f;
  engine::GameObject& burst = f.effect_template();
  engine::GameObject& o = f.staged("coin_badge");
  o.transform().set_position({3, 4, 0});
  auto& source = f.world.add_component<engine::AudioSource>(o);
  // Keeps the source from starting a voice of its own, which would upset the voice count below.
  source.play_on_awake = false;
  auto& pop = f.world.add_component<game::popup_scaling>(o);
  pop.is_sound_depended = true;
  pop.hit_sound = "hit";
  pop.sound_end_effect = engine::ObjectRef(burst);
  pop.speed = 2;
  o.set_active(true);
  f.step();
  EXPECT_FLOAT_EQ(pop.sound_length, 2);
  // 0.3 of a 2-second sound: 0.6 s, 12 frames of 0.05 s.
  const int to_mark = 1 + f.frames_until([&] { return pop.sound_length == 0; });
  EXPECT_GE(to_mark, 12);
  EXPECT_LE(to_mark, 13);
  // Only about 0.6 s of the 2-second sound has passed, so the first voice is still playing when
  // the second starts.
  EXPECT_EQ(f.world.find_system<engine::AudioSystem>()->device().active_voices(), 2)
      << "the hit sound plays a second time over the first";
  const std::vector<engine::GameObject*> copies = f.world.find_all_with_tag("Particle");
  ASSERT_EQ(copies.size(), 1u) << "one end effect";
  EXPECT_FLOAT_EQ(copies[0]->transform().position().x, 3);
  EXPECT_FLOAT_EQ(copies[0]->transform().position().y, 4);
  // The effect takes the popup's x and y but sits 22 lower in z than the popup's 0.
  EXPECT_FLOAT_EQ(copies[0]->transform().position().z, -22);
  // The rest (0.7) at speed 2: 0.35 s, 7 frames.
  const int rest = f.frames_until([&] { return pop.incrementStep >= 1; });
  EXPECT_GE(rest, 6);
  EXPECT_LE(rest, 8);
}

TEST(PopupScalingSound, MutedEffectsFallBackToSpeed) {
  SoundPopupWorld f;
  // Set after the world is built, because its constructor puts the volume back to 1, and before
  // the popup is shown.
  game::GameManager1::sound_volume = 0;
  engine::GameObject& o = f.staged("coin_badge");
  f.world.add_component<engine::AudioSource>(o).play_on_awake = false;
  auto& pop = f.world.add_component<game::popup_scaling>(o);
  pop.is_sound_depended = true;
  pop.hit_sound = "hit";
  o.set_active(true);
  f.step();
  EXPECT_FLOAT_EQ(pop.sound_length, 0);
  EXPECT_EQ(1 + f.frames_until([&] { return pop.incrementStep >= 1; }), 20);  // 1 s at speed 1
}

// --- helpers

TEST(BlinkingText, HiddenFirstHalfShownSecondHalfEvenWhenFrozen) {
  PopupWorld f;
  f.frame_time = 0.1f;
  f.world.set_time_scale(0);
  engine::GameObject& o = f.object("tap_to_start");
  auto& text = f.world.add_component<engine::Text>(o);
  f.world.add_component<game::BlinkingText>(o);
  std::string seen;
  for (int i = 0; i < 20; ++i) {
    f.step();
    // i counts from zero, so the fifth character is i = 4, where the timer reads 0.5 s and the
    // text appears. At i = 9 it reads 1 s and the cycle starts over.
    seen += text.enabled() ? '#' : '.';
  }
  // After frame k the timer is (k+1) × 0.1 s: shown from 0.5 s, hidden again at 1 s.
  EXPECT_EQ(seen, "....#####.....#####.");
}

TEST(FadeInOut, FadeOutDarkensTheTintUpToHalfInRealTime) {
  PopupWorld f;
  f.frame_time = 0.1f;
  engine::GameObject& veil = f.object("veil");
  auto& mesh = f.world.add_component<engine::MeshRenderer>(veil);
  mesh.set_color("_TintColor", {0.3f, 0.3f, 0.3f, 1});
  engine::GameObject& cam = f.object("golden_cam");
  auto& fader = f.world.add_component<game::fade_in_out>(cam);
  fader.render_to_fade = engine::ObjectRef(veil);
  f.world.set_time_scale(0.1f);
  f.step();
  f.world.send_message(cam, "fade_out");
  f.step();
  // One 0.1 s frame adds 0.07, a rate of 0.7 a second in real time. Scaled time would have given
  // 0.007. The fade also starts from 0, not from the tint's alpha of 1.
  EXPECT_NEAR(mesh.get_color("_TintColor").a, 0.07f, 1e-4f);
  EXPECT_FLOAT_EQ(mesh.get_color("_TintColor").r, 0.3f);
  // More frames than needed: seven frames give 0.49, still under the limit, and the eighth gives
  // 0.56 and stops the fade. The remaining steps must add nothing.
  f.step(10);
  EXPECT_NEAR(mesh.get_color("_TintColor").a, 0.56f, 1e-4f) << "stops on the first frame at or past 0.5";
  EXPECT_FALSE(fader.fading);
  f.world.send_message(cam, "fade_in");  // has no effect
  f.step();
  EXPECT_NEAR(mesh.get_color("_TintColor").a, 0.56f, 1e-4f);
}

}  // namespace
