/*
 * Drives the aiming controls with simulated touches and checks how drags turn the view and how the
 * radial control zooms. The fixture puts the look on the player and the radial control on an
 * object of its own, with a 60 degree camera that fixes the drag sensitivity. A finger claimed by
 * the radial control is withheld from the look, and its vertical travel is sent to the gun as a
 * value, which a listening component records. Touch positions are in pixels with y growing
 * upwards. The look's targets move first and the view follows over several frames, so some tests
 * step on before reading it.
 */
#include "game/player/mouse_look.h"
#include "game/player/radial_slider_zoom.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets/graphics.h"
#include "game/hud/in_game_gui.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// Receives what the radial control sends to the gun.
struct GunEar : engine::Component {
  std::vector<float> values;
  void fov_radial_slider_value(float v) { values.push_back(v); }
  // Messages are delivered by name, so the method must be registered under the exact name that the
  // control sends.
  static void describe(engine::TypeInfo<GunEar>& t) {
    t.operation("fov_radial_slider_value", &GunEar::fov_radial_slider_value);
  }
};

void register_aim_types(engine::Registry& r) {
  game::register_game_types(r);
  r.add<GunEar>("GunEar");
}

class AimInput : public ::testing::Test {
 protected:
  // Declared first because the world reference and the objects below are initialised from it, in
  // order of declaration.
  sky_test::WorldFixture f{register_aim_types};
  engine::World& w = f.world;
  engine::GameObject& player = w.create_object("player");
  engine::GameObject& gun = w.create_object("gun");
  game::radial_slider_zoom* radial = nullptr;
  game::MouseLook* look = nullptr;

  AimInput() {
    f.install_systems();
    engine::GameObject& cam = w.create_object("cam");
    w.set_tag(cam, "MainCamera");
    w.add_component<engine::Camera>(cam).field_of_view = 60;
    w.set_tag(player, "Player");
    w.set_tag(gun, "gun");
    w.add_component<GunEar>(gun);
    // The control runs before the look in each late frame, as it does over the HUD.
    engine::GameObject& control = w.create_object("radial");
    radial = &w.add_component<game::radial_slider_zoom>(control);
    look = &w.add_component<game::MouseLook>(player);
    // The mode is static, and the paused test leaves it at 1; without this reset the tests run
    // after it would find the look frozen.
    game::InGameGUI::Mode = 0;
    f.step();
  }
};

TEST_F(AimInput, OnlyAFingerThatLandsOnTheLeftHalfAims) {
  // The finger lands on the right and then slides well into the left half. Where it landed
  // decides, so the whole drag is ignored.
  f.touch_down(1, {900, 300});
  f.touch_move(1, {300, 300});
  f.touch_move(1, {200, 200});
  f.touch_up(1, {200, 200});
  // Only the hand-shake moved the targets.
  EXPECT_NEAR(look->rotationXtemp, 0, 0.05f);
  EXPECT_NEAR(look->rotationYtemp, 0, 0.05f);
  f.touch_down(2, {300, 300});
  f.touch_move(2, {400, 340});
  EXPECT_GT(look->rotationXtemp, 0);
  EXPECT_GT(look->rotationYtemp, 0);
  // Sensitivity follows the field of view: 100 px at 60 degrees turns about 10 degrees.
  EXPECT_NEAR(look->rotationXtemp, 100 * 60.0f / 600, 1.0f);
}

// The view's yaw in degrees from -180 to 180; the look turns only its own object.
float view_yaw(const game::MouseLook& look) {
  const float y = engine::to_euler(look.transform().local_rotation()).y;
  // Maps the upper half of the circle to negative angles, so 350 becomes -10 and a small left turn
  // compares properly with its expected value.
  return y > 180 ? y - 360 : y;
}

TEST_F(AimInput, EachDragTurnsTheViewByTheDragAndSettlesSoonAfterTheFingerStops) {
  constexpr float kDegreesPerPixel = 60.0f / 600;  // sensitivity at a 60 degree view
  constexpr int kSettleFrames = 12;
  // The expected yaw adds up over the drags: 5, 0, 8 and then 5 degrees. Each drag starts where
  // the last one ended, with x going 300, 350, 300, 380, 350.
  float expected = 0, x = 300;
  int finger = 1;
  for (float drag : {50.f, -50.f, 80.f, -30.f}) {
    SCOPED_TRACE(drag);
    const float before = view_yaw(*look);
    float wrong_way = 0;
    f.touch_down(finger, {x, 300});
    for (int i = 0; i < 5; ++i) {
      x += drag / 5;
      f.touch_move(finger, {x, 300});
      // Keeps the largest turn against the drag seen in any frame. The sign flips for leftward
      // drags, so a positive value always means the wrong way.
      wrong_way = std::max(wrong_way, (before - view_yaw(*look)) * (drag > 0 ? 1 : -1));
    }
    f.touch_up(finger++, {x, 300});
    // The view trails its target, so it gets these frames to catch up before the angle is
    // compared.
    f.step(kSettleFrames);
    expected += drag * kDegreesPerPixel;
    EXPECT_LT(wrong_way, 0.05f);
    EXPECT_NEAR(view_yaw(*look), expected, 0.1f);
  }
}

TEST_F(AimInput, PausedHudFreezesTheLook) {
  game::InGameGUI::Mode = 1;
  f.touch_down(1, {300, 300});
  f.touch_move(1, {400, 300});
  EXPECT_NEAR(look->rotationXtemp, 0, 0.05f);
}

TEST_F(AimInput, TheRadialControlsFingerNeverTurnsTheViewAndIsFreedOnRelease) {
  // The press on the control comes before the touch, which lets the control claim that finger and
  // the look leave it alone.
  radial->OnPointerDown();
  f.touch_down(3, {300, 600});
  EXPECT_EQ(look->slider_finger_id_not_move, 3);
  f.touch_move(3, {420, 300});  // down by half the start height
  EXPECT_NEAR(look->rotationXtemp, 0, 0.05f);
  ASSERT_FALSE(gun.get_component<GunEar>()->values.empty());
  // The value is the downward travel as a percentage of the start height: (600 - 300) / 600 gives
  // 50.
  EXPECT_FLOAT_EQ(gun.get_component<GunEar>()->values.back(), 50);
  f.touch_up(3, {420, 300});
  EXPECT_EQ(look->slider_finger_id_not_move, -1);
  EXPECT_FALSE(radial->can_save_value);
}

TEST_F(AimInput, ASecondDragMeasuresFromTheFirstStartAndUpwardDragsGoNegative) {
  radial->OnPointerDown();
  f.touch_down(3, {300, 400});
  f.touch_move(3, {300, 300});
  f.touch_up(3, {300, 300});
  radial->OnPointerDown();
  f.touch_down(4, {300, 200});
  f.touch_move(4, {300, 500});  // above the first start
  // Both values use the first start height of 400: (400 - 300) / 400 gives 25 and (400 - 500) /
  // 400 gives -25. Measured from its own start at 200, the second drag would give -150.
  auto& values = gun.get_component<GunEar>()->values;
  ASSERT_GE(values.size(), 2u);
  EXPECT_FLOAT_EQ(values.front(), 25);
  EXPECT_FLOAT_EQ(values.back(), -25);
}

TEST_F(AimInput, RadialFillSweepsAHundredAndFiftyFiveDegrees) {
  engine::GameObject& bar = w.create_object("bar");
  auto& img = w.add_component<engine::Image>(bar);
  radial->_bar = bar.ref();
  radial->show_value(100);  // out of range: left alone
  EXPECT_FLOAT_EQ(img.fill_amount, 1);
  radial->show_value(50);
  // Half of a 155 degree sweep, as a share of the full circle that the image fills: about 0.215.
  EXPECT_FLOAT_EQ(img.fill_amount, 0.5f * 155 / 360);
}

TEST_F(AimInput, AimTargetsMayRunPastThePitchClampButNotPastTheLimits) {
  // The target starts beyond its limit and is drawn back to near 60 over the frames, while the
  // pitch in use stays clamped at 40.
  look->rotationYtemp = 100;
  f.step(30);
  EXPECT_LE(look->rotationYtemp, 60);
  EXPECT_GT(look->rotationYtemp, 59.5f);
  EXPECT_FLOAT_EQ(look->rotationY, 40);
}

}  // namespace
