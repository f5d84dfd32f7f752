/*
 * Checks the calculations behind a frame on the CPU alone, with no window or GPU. Small camera,
 * material, fill, sky and fog descriptions are built by hand and the results compared with values
 * worked out on paper. The camera tests project world points to pixels, and one sends such a pixel
 * back as a ray to show that the two directions agree. Pixels count from the top left of a 1280 by
 * 720 screen, whereas the points of UI fills run from 0 to 1 with y upwards.
 */
#include "engine/render/frame_desc.h"

#include <gtest/gtest.h>

#include <cctype>

#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

constexpr glm::ivec2 screen{1280, 720};

glm::quat yaw(float deg) {
  return glm::angleAxis(glm::radians(deg), glm::vec3{0, 1, 0});
}

TEST(CameraMaths, IdentityCameraSeesPlusZAndPutsPlusXRightPlusYUp) {
  const CameraDesc cam;
  // A point on the camera's axis lands on the middle of the screen, 1280 / 2 by 720 / 2, and its
  // depth is the distance along the view direction.
  const auto centre = world_to_screen(cam, {0, 0, 5}, screen);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->pixel.x, 640.0f, 1e-3f);
  EXPECT_NEAR(centre->pixel.y, 360.0f, 1e-3f);
  EXPECT_NEAR(centre->depth, 5.0f, 1e-4f);

  const auto right = world_to_screen(cam, {1, 0, 5}, screen);
  const auto up = world_to_screen(cam, {0, 1, 5}, screen);
  ASSERT_TRUE(right && up);
  // These bounds are loose on purpose: they settle which way the axes point, while the exact scale
  // is left to the test with a known field of view.
  EXPECT_GT(right->pixel.x, 700.0f);
  EXPECT_LT(up->pixel.y, 300.0f);  // top-left origin: up is a smaller y

  EXPECT_FALSE(world_to_screen(cam, {0, 0, -5}, screen));  // behind

  // In GL eye space the point in front is at negative z, inside the clip volume.
  const glm::vec4 eye = view_matrix(cam) * glm::vec4{0, 0, 5, 1};
  EXPECT_NEAR(eye.z, -5.0f, 1e-5f);
  const glm::vec4 clip = projection_matrix(cam, 16.0f / 9.0f) * eye;
  EXPECT_LT(std::abs(clip.z / clip.w), 1.0f);
}

TEST(CameraMaths, ExactPixelForKnownFieldOfView) {
  CameraDesc cam;
  cam.fov_deg = 90.0f;  // tan(45) = 1: y = z maps to the top edge
  const auto p = world_to_screen(cam, {0, 5, 5}, screen);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->pixel.y, 0.0f, 1e-2f);
  // At depth 5 the view is 5 high on either side of the axis and 5 * 16 / 9 = 8.89 wide, so this
  // point falls on the right edge, pixel 1280.
  const auto q = world_to_screen(cam, {5.0f * 16.0f / 9.0f, 0, 5}, screen);
  ASSERT_TRUE(q);
  EXPECT_NEAR(q->pixel.x, 1280.0f, 1e-2f);
}

TEST(CameraMaths, TurnedAndMovedCameraLooksAlongItsOwnPlusZ) {
  CameraDesc cam;
  cam.position = {10, 2, 0};
  cam.rotation = yaw(90.0f);  // +Z turns towards +X in a left-handed world
  const auto ahead = world_to_screen(cam, {20, 2, 0}, screen);
  ASSERT_TRUE(ahead);
  EXPECT_NEAR(ahead->pixel.x, 640.0f, 1e-2f);
  EXPECT_NEAR(ahead->depth, 10.0f, 1e-3f);
  // After turning right, world -Z is on the camera's right.
  const auto side = world_to_screen(cam, {20, 2, -3}, screen);
  ASSERT_TRUE(side);
  EXPECT_GT(side->pixel.x, 640.0f);
}

TEST(CameraMaths, ScreenRayGoesBackThroughTheProjectedPoint) {
  CameraDesc cam;
  cam.position = {1, 3, -4};
  cam.rotation = glm::normalize(yaw(30.0f) * glm::angleAxis(glm::radians(20.0f), glm::vec3{1, 0, 0}));
  // The viewport covers pixels 320 to 960, so the round trip fails if either function ignores the
  // offset or the narrower aspect.
  cam.viewport = {0.25f, 0.0f, 0.5f, 1.0f};
  const glm::vec3 target{4, 0, 9};
  const auto p = world_to_screen(cam, target, screen);
  ASSERT_TRUE(p);
  const Ray ray = screen_point_to_ray(cam, p->pixel, screen);
  const glm::vec3 to = target - ray.origin;
  // The cross product of two unit vectors has the sine of their angle as its length. It is also
  // zero for opposite directions, so the dot product below has to rule out a ray pointing
  // backwards.
  EXPECT_NEAR(glm::length(glm::cross(glm::normalize(to), ray.direction)), 0.0f, 1e-4f);
  EXPECT_GT(glm::dot(to, ray.direction), 0.0f);
}

TEST(FrameHelpers, CamerasDrawByDepthSkippingDisabled) {
  FrameDesc f;
  f.cameras.resize(4);
  f.cameras[0].depth = 5;
  f.cameras[1].depth = -1;
  f.cameras[2].depth = 5;
  f.cameras[3].depth = -10;
  f.cameras[3].enabled = false;
  // Camera 3 has the lowest depth but is disabled. Camera 1 comes next with -1, and cameras 0 and
  // 2 tie at 5 and keep their order in the list.
  EXPECT_EQ(camera_order(f), (std::vector<std::size_t>{1, 0, 2}));
}

TEST(FrameHelpers, ViewportPixelsClampAndRound) {
  // 0.5 * 1280 = 640 and 0.25 * 720 = 180. The rectangle is centred vertically, so y is 180
  // whether it is measured from the top or the bottom.
  const PixelRect r = viewport_pixels({0.5f, 0.25f, 0.5f, 0.5f}, screen);
  EXPECT_EQ(r.x, 640);
  EXPECT_EQ(r.y, 180);
  EXPECT_EQ(r.width, 640);
  EXPECT_EQ(r.height, 360);
  // This viewport reaches past three sides: x would end at 1.75 and y runs from -1 to 2. Both are
  // cut to the range 0 to 1, leaving the full height and a right edge at 1280.
  const PixelRect over = viewport_pixels({0.75f, -1.0f, 1.0f, 3.0f}, screen);
  EXPECT_EQ(over.x + over.width, 1280);
  EXPECT_EQ(over.y, 0);
  EXPECT_EQ(over.height, 720);
}

TEST(FrameHelpers, LayerMask) {
  EXPECT_TRUE(layer_visible(1u << 5, 5));
  EXPECT_FALSE(layer_visible(~(1u << 5), 5));
  EXPECT_TRUE(layer_visible(0x80000000u, 31));
  // Layers run from 0 to 31. Shifting a 32-bit value by 32 is undefined, so layer 32 needs an
  // explicit answer: not visible, even with a full mask.
  EXPECT_FALSE(layer_visible(0xffffffffu, 32));
}

TEST(Material, NamedParametersShapeTheColour) {
  MaterialDesc m;
  m.base_colour = {0.5f, 1.0f, 1.0f, 1.0f};
  EXPECT_EQ(m.float_param("_Brightness", 7.0f), 7.0f);
  m.set_param("_Brightness", 2.0f);
  m.set_param("_TintColor", glm::vec4{1.0f, 0.5f, 1.0f, 0.5f});
  m.set_param("_Brightness", 1.5f);  // replaces, does not add
  EXPECT_EQ(m.params.size(), 2u);
  // Base colour, tint and brightness multiply: red is 0.5 * 1 * 1.5 = 0.75 and green is 1 * 0.5 *
  // 1.5 = 0.75. Alpha is 1 * 0.5 from the tint.
  const glm::vec4 c = m.effective_colour();
  EXPECT_FLOAT_EQ(c.r, 0.75f);
  EXPECT_FLOAT_EQ(c.g, 0.75f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);  // brightness leaves alpha alone
}

// One row of the table below. what serves both as the failure message and, after cleaning, as the
// name of the test.
struct FillCase {
  const char* what;
  UiFillDesc fill;
  glm::vec2 point;
  bool covered;
};

class UiFillCoverage : public testing::TestWithParam<FillCase> {};

TEST_P(UiFillCoverage, Covers) {
  EXPECT_EQ(ui_fill_covers(GetParam().fill, GetParam().point), GetParam().covered) << GetParam().what;
}

// A quarter fill that starts at the top covers the top-right quarter when clockwise and the
// top-left one when not. Half a turn clockwise from the bottom passes through the left side, so it
// covers the left half.
const UiFillDesc radial_top_cw{UiFill::radial360, 2, true, 0.25f};
const UiFillDesc radial_top_ccw{UiFill::radial360, 2, false, 0.25f};
const UiFillDesc radial_bottom_cw_half{UiFill::radial360, 0, true, 0.5f};

// For straight fills the second field picks the starting edge. With amount 0.3, horizontal origin
// 0 covers x up to 0.3, and origin 1 covers x from 0.7 upwards.
INSTANTIATE_TEST_SUITE_P(
    Table, UiFillCoverage,
    testing::Values(FillCase{"none", {}, {0.99f, 0.99f}, true},
                    FillCase{"h left in", {UiFill::horizontal, 0, true, 0.3f}, {0.2f, 0.5f}, true},
                    FillCase{"h left out", {UiFill::horizontal, 0, true, 0.3f}, {0.4f, 0.5f}, false},
                    FillCase{"h right in", {UiFill::horizontal, 1, true, 0.3f}, {0.8f, 0.5f}, true},
                    FillCase{"h right out", {UiFill::horizontal, 1, true, 0.3f}, {0.2f, 0.5f}, false},
                    FillCase{"v bottom in", {UiFill::vertical, 0, true, 0.5f}, {0.5f, 0.2f}, true},
                    FillCase{"v top out", {UiFill::vertical, 1, true, 0.5f}, {0.5f, 0.2f}, false},
                    FillCase{"radial top cw: top-right", radial_top_cw, {0.75f, 0.75f}, true},
                    FillCase{"radial top cw: top-left", radial_top_cw, {0.25f, 0.75f}, false},
                    FillCase{"radial top cw: bottom-right", radial_top_cw, {0.75f, 0.25f}, false},
                    FillCase{"radial top ccw: top-left", radial_top_ccw, {0.25f, 0.75f}, true},
                    FillCase{"radial top ccw: top-right", radial_top_ccw, {0.75f, 0.75f}, false},
                    FillCase{"radial bottom cw half: left", radial_bottom_cw_half, {0.2f, 0.5f}, true},
                    FillCase{"radial bottom cw half: right", radial_bottom_cw_half, {0.8f, 0.5f}, false},
                    FillCase{"radial empty", {UiFill::radial360, 0, true, 0.0f}, {0.5f, 0.1f}, false},
                    FillCase{"radial full", {UiFill::radial360, 0, true, 1.0f}, {0.6f, 0.1f}, true}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "h left in" becomes
      // "h_left_in". The names must also stay distinct after this. The cast matters because
      // isalnum is undefined for negative values.
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(Sky, GradientHitsItsThreeColours) {
  SkyDesc sky;
  sky.top = {0, 0, 1};
  sky.horizon = {1, 1, 1};
  sky.bottom = {0, 1, 0};
  // The directions are deliberately not of unit length; the colour must depend on the direction
  // alone.
  EXPECT_EQ(sky_gradient(sky, {0, 5, 0}), sky.top);
  EXPECT_EQ(sky_gradient(sky, {0, 0, 1}), sky.horizon);
  EXPECT_EQ(sky_gradient(sky, {0, -2, 0}), sky.bottom);
  const glm::vec3 mid = sky_gradient(sky, {0, 1, 1});
  EXPECT_GT(mid.r, 0.0f);
  EXPECT_LT(mid.r, 1.0f);
}

TEST(Fog, ExponentialSquared) {
  FogDesc fog;
  EXPECT_EQ(fog_visibility(fog, 100.0f), 1.0f);  // disabled
  fog.enabled = true;
  fog.density = 0.1f;
  // Visibility is exp(-(density * distance)^2): 0.1 * 10 = 1 gives exp(-1), and twice the distance
  // gives exp(-4), not exp(-2).
  EXPECT_FLOAT_EQ(fog_visibility(fog, 10.0f), std::exp(-1.0f));
  EXPECT_FLOAT_EQ(fog_visibility(fog, 20.0f), std::exp(-4.0f));
}

}  // namespace
}  // namespace engine
