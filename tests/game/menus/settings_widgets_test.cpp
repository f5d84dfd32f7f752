/*
 * Checks the settings components one by one: the aim and volume sliders, the on/off picture, the
 * texture pickers and the frame rate cap. A slider or cap change runs through its component into a
 * preference and from there into a live value, a shared static or the world's time, and the tests
 * compare both ends. Stored values are written before the component is created, because it reads
 * them as it starts.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_components.h"
#include "engine/audio/audio_system.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets/slider.h"
#include "game/audio/audio_pause1.h"
#include "game/common/shared_statics.h"
#include "game/menus/frame_rate_cap.h"
#include "game/menus/game_manager1.h"
#include "game/menus/main_menu_1.h"
#include "game/menus/sensitivity_value.h"
#include "game/menus/sprite_switch.h"
#include "game/menus/texture_no.h"
#include "tests/game/menus/menu_test_support.h"

namespace {

using game::GameManager1;

// Adds slider wiring to MenuWorld, so a test can move a slider and have the settings component
// react as in the menu.
struct SettingsWorld : menus_test::MenuWorld {
  // A slider whose change runs its settings component, as the menu scene wires it.
  template <class T>
  engine::Slider& slider_with(const std::string& name) {
    engine::GameObject& o = world.create_object(name);
    auto& s = world.add_component<engine::Slider>(o);
    // The callback names an operation on the slider's own object, so T has to provide
    // on_slider_change as well as a sen_slider field.
    s.on_value_changed.push_back({o.ref(), "on_slider_change", {}});
    // The field is filled in after add_component has returned, so the tests step a frame before
    // they expect the slider to show the stored value.
    world.add_component<T>(o).sen_slider = o.ref();
    return s;
  }
};

TEST(SensitivitySlider, AFirstOpeningStoresOneAndShowsTheSliderAtHalf) {
  SettingsWorld w;
  engine::Slider& s = w.slider_with<game::sensitivity_value>("sens");
  w.step();
  EXPECT_FLOAT_EQ(w.prefs.get_float("sen_value"), 1.0f);
  EXPECT_FLOAT_EQ(s.value, 0.5f);
  EXPECT_FLOAT_EQ(game::MouseLook_statics::sensitivity, 1.0f);
}

// The slider runs from 0 to 1 and the stored sensitivity is twice that, kept between 0.1 and 2. A
// slider at 0.25 stores 0.5; at 0.04 the double is 0.08, which is raised to 0.1.
TEST(SensitivitySlider, AMovedSliderStoresTwiceItsValueWithinTheRangeAndAimsWithIt) {
  struct Case {
    float slider, stored;
  };
  for (const Case c : {Case{0.0f, 0.1f}, Case{1.0f, 2.0f}, Case{0.25f, 0.5f}, Case{0.04f, 0.1f}}) {
    SettingsWorld w;
    // Starting at 1.3, which none of the cases expects, shows that the new value came from the
    // move.
    w.prefs.set_float("sen_value", 1.3f);
    engine::Slider& s = w.slider_with<game::sensitivity_value>("sens");
    w.step();
    EXPECT_FLOAT_EQ(s.value, 0.65f);
    s.set_value(c.slider);
    EXPECT_FLOAT_EQ(w.prefs.get_float("sen_value"), c.stored) << c.slider;
    EXPECT_FLOAT_EQ(game::MouseLook_statics::sensitivity, c.stored) << c.slider;
    // The slider is set back to match what was stored, so one dropped at 0.04 ends at 0.05.
    EXPECT_FLOAT_EQ(s.value, c.stored / 2) << c.slider;
  }
}

// The lowest step gives 0.1 and not 0, the same floor the slider has, so the player can still
// turn. The menu has no panels or ticks wired here, so the click must also work with empty rows.
TEST(SensitivitySteps, EveryStepOfTheMenuRowAlsoSetsTheAimAndNeverFreezesIt) {
  for (auto [n, aim] : {std::pair{0, 0.1f}, {1, 1.0f}, {2, 2.0f}}) {
    SettingsWorld w;
    auto& menu = w.make<game::main_menu_1>("menu");
    menu.sensitivity_btn_click(n);
    EXPECT_FLOAT_EQ(w.prefs.get_float("sen_value"), aim) << n;
    EXPECT_FLOAT_EQ(game::MouseLook_statics::sensitivity, aim) << n;
  }
}

TEST(VolumeSliders, AnAbsentKeyShowsHalfAndTheEndStoresExactlyOne) {
  for (bool music : {false, true}) {
    SettingsWorld w;
    engine::Slider& s =
        music ? w.slider_with<game::music_value>("vol") : w.slider_with<game::sound_value>("vol");
    const char* key = music ? "music_value" : "sound_value";
    // A reference to the static, not a copy, so the later checks see what the slider wrote.
    float& volume = music ? GameManager1::music_volume : GameManager1::sound_volume;
    w.step();
    EXPECT_FLOAT_EQ(w.prefs.get_float(key), 0.5f);
    EXPECT_FLOAT_EQ(s.value, 0.5f);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    s.set_value(1.0f);
    // Compared exactly, without the tolerance of EXPECT_FLOAT_EQ: the end of the slider must give
    // full volume.
    EXPECT_EQ(w.prefs.get_float(key), 1.0f);
    EXPECT_EQ(volume, 1.0f);
    EXPECT_EQ(w.prefs.get_string(music ? "Music" : "Sound"), "yes");
  }
}

// Follows one sound source from 0.7 down to silence. The systems are installed because the test
// reads the effect group's volume from AudioSystem, and a frame is stepped after each change so
// that the new volume reaches the source.
TEST(VolumeSliders, ASoundSliderAtZeroSilencesEverySourceAndEffectGroup) {
  SettingsWorld w;
  w.install_systems();
  w.prefs.set_float("sound_value", 0.7f);
  engine::Slider& s = w.slider_with<game::sound_value>("vol");
  engine::GameObject& src = w.world.create_object("shot");
  auto& source = w.world.add_component<engine::AudioSource>(src);
  w.world.add_component<game::AudioPause1>(src);
  w.step();
  auto* audio = w.world.find_system<engine::AudioSystem>();
  ASSERT_NE(audio, nullptr);
  EXPECT_FLOAT_EQ(source.volume, 0.7f);
  s.set_value(0);
  w.step();
  EXPECT_EQ(source.volume, 0.0f);
  EXPECT_EQ(audio->group_volume(game::AudioPause1::kEffectsGroup), 0.0f);
  EXPECT_EQ(GameManager1::sound_volume, 0.0f);
  EXPECT_EQ(w.prefs.get_string("Sound"), "no");
}

// In the first two cases the music and sound words disagree, and the expected picture follows the
// sound word.
TEST(SpriteSwitch, TheSoundWordDecidesThePictureBeforeTheFirstFrame) {
  struct Case {
    const char *music, *sound, *shown;
  };
  for (const Case c : {Case{"yes", "no", "off.png"}, Case{"no", "yes", "on.png"}, Case{"", "", "off.png"}}) {
    SettingsWorld w;
    // A key is written only if the case gives a word for it, so a case can also leave both absent
    // and expect off.png.
    if (*c.music) w.prefs.set_string("Music", c.music);
    if (*c.sound) w.prefs.set_string("Sound", c.sound);
    engine::GameObject& o = w.image_object("toggle");
    auto& sw = w.world.add_component<game::sprite_switch>(o);
    sw.image_1 = "off.png";
    sw.image_2 = "on.png";
    w.step();
    EXPECT_EQ(o.get_component<engine::Image>()->sprite, c.shown) << c.music << "/" << c.sound;
    sw.sprite_swap();  // the music word alone
    // In the first case the picture changes from off.png to on.png here, since music is yes while
    // sound is no.
    EXPECT_EQ(o.get_component<engine::Image>()->sprite, std::string(c.music) == "yes" ? "on.png" : "off.png");
  }
}

TEST(TexturePickers, AButtonPicksAModelsTextureAndABadNumberKeepsIt) {
  SettingsWorld w;
  engine::GameObject& model = w.world.create_object("model");
  engine::GameObject& mesh = w.world.create_object("mesh");
  // The renderer sits on a child of the model, so the texture change has to reach down the
  // hierarchy.
  mesh.transform().set_parent(&model.transform());
  auto& renderer = w.world.add_component<engine::MeshRenderer>(mesh);
  auto& tex = w.world.add_component<game::change_textures>(model);
  tex.textures = {"a.png", "b.png", "c.png"};
  auto& picker = w.make<game::texture_no>("picker");
  picker.obj = model.ref();
  w.step();
  // Not told otherwise, the model starts with one of its own textures.
  EXPECT_TRUE(renderer.texture == "a.png" || renderer.texture == "b.png" || renderer.texture == "c.png");
  // Texture numbers count from 0: 2 is the last of three, and 3 is past the end, so it is logged
  // and the texture stays.
  picker.texture_is(2);
  EXPECT_EQ(renderer.texture, "c.png");
  picker.texture_is(3);
  EXPECT_EQ(renderer.texture, "c.png");
  EXPECT_TRUE(w.logged("change_tex: no texture 3 on model"));
}

TEST(TexturePickers, AFixedModelKeepsItsTexture) {
  SettingsWorld w;
  engine::GameObject& model = w.world.create_object("model");
  auto& renderer = w.world.add_component<engine::MeshRenderer>(model);
  renderer.texture = "own.png";
  auto& tex = w.world.add_component<game::change_textures>(model);
  // With this flag set the model keeps own.png, although its list offers a.png.
  tex.not_random = true;
  tex.textures = {"a.png"};
  w.step();
  EXPECT_EQ(renderer.texture, "own.png");
}

// Steps 0, 1 and 2 store 30, 60 and 0, and the world's target follows the stored number. Step 7 is
// past the end and must leave the same result as step 2. Going back to step 1 at the end shows
// that a cap can be set again after 0.
TEST(FrameRateCap, TheStoredCapReachesTheWorldAndEachStepStoresItsRate) {
  SettingsWorld w;
  engine::GameObject &tick30 = w.panel("t30"), &tick60 = w.panel("t60"), &tick_free = w.panel("tfree");
  auto& cap = w.make<game::frame_rate_cap>("cap");
  cap.ticks = {tick30.ref(), tick60.ref(), tick_free.ref()};
  w.step();
  // set_target_frame_rate ran on creation, before the ticks were given; a step shows them.
  cap.set_cap(1);
  EXPECT_EQ(w.prefs.get_int("fps_cap"), 60);
  EXPECT_EQ(w.world.time().target_frame_rate, 60);
  EXPECT_TRUE(tick60.active_self());
  EXPECT_FALSE(tick30.active_self());
  struct Case {
    int n, fps, tick;
  };
  for (const Case c : {Case{0, 30, 0}, Case{2, 0, 2}, Case{7, 0, 2}, Case{1, 60, 1}}) {
    cap.set_cap(c.n);
    EXPECT_EQ(w.prefs.get_int("fps_cap"), c.fps) << c.n;
    EXPECT_EQ(w.world.time().target_frame_rate, c.fps) << c.n;
    EXPECT_EQ(tick30.active_self(), c.tick == 0) << c.n;
    EXPECT_EQ(tick_free.active_self(), c.tick == 2) << c.n;
  }
}

TEST(FrameRateCap, AFirstRunStoresSixtyAndABadStoredCapFallsBackToIt) {
  // Here -1 stands for no stored key and is never written, while -5 and 5000 are stored as bad
  // values.
  for (int stored : {-1, -5, 5000}) {
    SettingsWorld w;
    if (stored != -1) w.prefs.set_int("fps_cap", stored);
    // No frame is stepped, because the component reads and corrects the cap as it is created.
    w.make<game::frame_rate_cap>("cap");
    EXPECT_EQ(w.prefs.get_int("fps_cap"), 60) << stored;
    EXPECT_EQ(w.world.time().target_frame_rate, 60) << stored;
    // The message must appear exactly when a bad value was stored; a first run gets 60 without it.
    EXPECT_EQ(w.logged("fps_cap " + std::to_string(stored) + " is out of range, using 60"), stored != -1);
  }
}

}  // namespace
