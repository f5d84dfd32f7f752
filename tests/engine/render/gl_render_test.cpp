// Draws real frames through Mesa under Xvfb and checks pixels read back from the GPU.
#include <gtest/gtest.h>

#include <filesystem>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace engine {
namespace {

glm::vec3 rgb(const PixelImage& img, int x, int y) {
  return glm::vec3(img.at(x, y)) / 255.0f;
}

// Pixel n covers the range from n up to n + 1, so a projected position is rounded down, not to the
// nearest: 640.7 lies in pixel 640.
glm::ivec2 px(glm::vec2 p) {
  return glm::ivec2(glm::floor(p));
}

::testing::AssertionResult near_colour(const PixelImage& img, glm::ivec2 at, glm::vec3 want,
                                       float tol = 0.025f) {
  // The result is returned rather than checked here, so a failure is reported at the line of the
  // calling test along with both colours.
  const glm::vec3 got = rgb(img, at.x, at.y);
  // Each channel must be within the tolerance by itself. The default 0.025 is about 6 of 255
  // steps, enough for rounding and a little fog.
  if (glm::all(glm::lessThanEqual(glm::abs(got - want), glm::vec3(tol))))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << at.x << "," << at.y << ") is (" << got.r << "," << got.g << "," << got.b
         << "), want (" << want.r << "," << want.g << "," << want.b << ")";
}

// Builds an item with no rotation; the quaternion {1, 0, 0, 0} is the identity, with w first.
DrawItem item(MeshId mesh, glm::vec3 position, glm::vec4 colour, glm::vec3 scale = glm::vec3{1.0f}) {
  DrawItem d;
  d.mesh = mesh;
  d.world = trs(position, {1, 0, 0, 0}, scale);
  d.material.base_colour = colour;
  return d;
}

constexpr MeshId cube = primitive_mesh_id(PrimitiveMesh::cube);
constexpr MeshId quad = primitive_mesh_id(PrimitiveMesh::quad);

// Each test gets a new window and renderer. Members are destroyed in reverse order, so the
// renderer goes before the window it was built on, and both go before the log they were given.
class GlRender : public ::testing::Test {
 protected:
  void SetUp() override {
    window = Window::create({}, log);
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests can use
    // window and renderer without checking them.
    ASSERT_TRUE(window) << "no window: these cases run under Xvfb";
    renderer = std::make_unique<Renderer>(*window, log);
  }

  // Light travels away from the camera, so faces towards it get ambient + light = exactly their colour.
  static FrameDesc lit_frame() {
    FrameDesc f;
    f.cameras.emplace_back();
    f.light.direction = {0, 0, 1};
    // 0.8 from the light plus 0.2 ambient makes 1, so a face turned straight to the camera shows
    // its base colour unscaled.
    f.light.intensity = 0.8f;
    f.ambient = glm::vec3{0.2f};
    return f;
  }

  PixelImage draw(const FrameDesc& f) {
    renderer->draw(f);
    return renderer->read_pixels();
  }

  Log log;
  LogCapture capture{log};
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(GlRender, SceneWithCubesFogAndSkyLandsOnTheRightPixels) {
  FrameDesc f = lit_frame();
  f.sky.top = {0.1f, 0.3f, 0.9f};
  f.sky.horizon = {0.8f, 0.85f, 0.9f};
  // With density 0.01 the near faces at about 4.5 units keep exp(-0.045^2), or 99.8 percent, of
  // their colour. They can therefore be compared with pure red and green within the normal
  // tolerance.
  f.fog = {true, {0.6f, 0.5f, 0.7f}, 0.01f};
  f.items.push_back(item(cube, {0, 0, 5}, {1, 0, 0, 1}));
  f.items.push_back(item(cube, {2.5f, 0, 5}, {0, 1, 0, 1}));
  f.items.push_back(item(cube, {-20, 8, 100}, {1, 1, 1, 1}, glm::vec3{8.0f}));
  f.items.push_back(
      item(primitive_mesh_id(PrimitiveMesh::plane), {0, -1.5f, 150}, {0.4f, 0.4f, 0.4f, 1}, {40, 1, 40}));
  const PixelImage img = draw(f);
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);
  const CameraDesc& cam = f.cameras[0];

  EXPECT_TRUE(near_colour(img, {640, 360}, {1, 0, 0}));
  // +X is on the right: worked out by hand for fov 60 and 16:9, then mirrored to check it is empty.
  EXPECT_TRUE(near_colour(img, {950, 360}, {0, 1, 0}));
  // 330 is 950 mirrored about the centre column 640. The horizon's own green is 0.85, so the bound
  // sits just above it instead of near zero.
  EXPECT_LT(rgb(img, 330, 360).g, 0.9f);
  const auto green = world_to_screen(cam, {2.5f, 0, 4.5f}, {1280, 720});
  ASSERT_TRUE(green);
  EXPECT_TRUE(near_colour(img, px(green->pixel), {0, 1, 0}));

  // The far cube's front face is its own white pulled towards the fog colour by exp2 fog.
  const glm::vec3 far_face{-20, 8, 96};
  const auto far = world_to_screen(cam, far_face, {1280, 720});
  ASSERT_TRUE(far);
  // The face is about 98.4 units away, so visibility is exp(-0.984^2), roughly 0.38. The assertion
  // after this makes sure that fog really dominates, since otherwise the colour check would prove
  // little.
  const float vis = fog_visibility(f.fog, glm::distance(cam.position, far_face));
  ASSERT_LT(vis, 0.5f);
  EXPECT_TRUE(near_colour(img, px(far->pixel), glm::mix(f.fog.colour, glm::vec3{1.0f}, vis)));

  // The top row shows the gradient sky for that pixel's direction.
  const Ray up = screen_point_to_ray(cam, {640.5f, 2.5f}, {1280, 720});
  // The ray was taken through (640.5, 2.5), the centre of pixel (640, 2), so the CPU gradient and
  // the drawn pixel use the same direction.
  EXPECT_TRUE(near_colour(img, {640, 2}, sky_gradient(f.sky, up.direction)));
  // Unlike the check before it, this one does not depend on sky_gradient, so a gradient lacking
  // its blue top on both sides would still fail.
  EXPECT_GT(rgb(img, 640, 2).b, rgb(img, 640, 2).r + 0.2f);
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(GlRender, ScreenshotIsTopDownPng) {
  FrameDesc f = lit_frame();
  // Light straight down gives the upward-facing plane its full red.
  f.light.direction = {0, -1, 0};
  f.sky.top = {0, 0, 1};
  f.items.push_back(item(primitive_mesh_id(PrimitiveMesh::plane), {0, -1, 0}, {1, 0, 0, 1}, {10, 1, 10}));
  renderer->draw(f);
  // The process id in the name keeps test runs at the same time from overwriting each other's
  // picture.
  const auto path =
      (std::filesystem::temp_directory_path() / ("sky_render_shot_" + std::to_string(::getpid()) + ".png"))
          .string();
  ASSERT_TRUE(renderer->save_screenshot(path));
  const auto shot = read_png(path, log);
  // Removed before the result is checked, so a failed read or comparison leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(shot);
  // The last frame is read again without drawing, and the PNG must match it byte for byte. Row 0
  // being sky then fixes the row order for both.
  EXPECT_EQ(shot->pixels, renderer->read_pixels().pixels);
  EXPECT_GT(rgb(*shot, 640, 0).b, 0.5f);    // sky on top
  EXPECT_GT(rgb(*shot, 640, 719).r, 0.5f);  // ground below
  EXPECT_LT(rgb(*shot, 640, 719).b, 0.1f);
}

// The GPU fill must agree with ui_fill_covers, which the UI's hit testing and layout share.
TEST_F(GlRender, UiFillsCoverWhatTheCpuSays) {
  FrameDesc f;
  f.cameras.emplace_back().clear = CameraClear::colour;
  // The black background lets one channel decide coverage: red is high where the fill draws and
  // zero where it does not.
  f.cameras[0].clear_colour = {0, 0, 0, 1};
  const std::vector<UiFillDesc> fills{{UiFill::radial360, 2, true, 0.25f},
                                      {UiFill::radial360, 3, false, 0.6f},
                                      {UiFill::horizontal, 1, true, 0.3f},
                                      {UiFill::vertical, 0, true, 0.7f}};
  for (std::size_t i = 0; i < fills.size(); ++i) {
    UiQuad q;
    // The quads are 200 wide and start 260 apart, at x 100, 360, 620 and 880, so they neither
    // overlap nor leave the 1280 pixel screen.
    q.position = {100.0f + 260.0f * i, 100.0f};
    q.size = {200, 200};
    q.fill = fills[i];
    f.ui.push_back(q);
  }
  const PixelImage img = draw(f);
  for (std::size_t i = 0; i < fills.size(); ++i) {
    int checked = 0;
    for (int y = 100; y < 300; y += 7) {
      for (int x = 0; x < 200; x += 7) {
        // Turns a pixel centre into the fill's 0 to 1 coordinates. y is flipped because screen
        // rows run downwards and the fill's y upwards: x 0 in row 100 becomes (0.0025, 0.9975). dx
        // and dy shift the point by pixels to probe its surroundings.
        const auto local = [&](float dx, float dy) {
          return glm::vec2{(x + 0.5f + dx) / 200.0f, 1.0f - (y - 100 + 0.5f + dy) / 200.0f};
        };
        const bool want = ui_fill_covers(fills[i], local(0, 0));
        // Points within a pixel of the fill's edge may round either way.
        if (ui_fill_covers(fills[i], local(1.5f, 0)) != want ||
            ui_fill_covers(fills[i], local(-1.5f, 0)) != want ||
            ui_fill_covers(fills[i], local(0, 1.5f)) != want ||
            ui_fill_covers(fills[i], local(0, -1.5f)) != want)
          continue;
        const int sx = 100 + 260 * static_cast<int>(i) + x;
        // The comparison is with 127, the middle of the channel, and it is fatal so that a wrong
        // fill reports one point instead of hundreds.
        ASSERT_EQ(img.at(sx, y).r > 127, want) << "fill " << i << " at (" << sx << "," << y << ")";
        ++checked;
      }
    }
  }
  // The quarter radial fill from the top, clockwise, is the quad's top-right quarter on screen.
  EXPECT_EQ(img.at(250, 150).r, 255);
  // The quad spans 100 to 300 both ways, so these three points are the centres of the other
  // quarters. They are fixed by hand and would catch an error shared by the CPU and GPU versions.
  EXPECT_EQ(img.at(150, 150).r, 0);
  EXPECT_EQ(img.at(150, 250).r, 0);
  EXPECT_EQ(img.at(250, 250).r, 0);
}

TEST_F(GlRender, AnOpaqueScreenCoveringQuadHidesTheWorldAndTheQuadsBeforeIt) {
  FrameDesc f = lit_frame();
  f.cameras[0].clear = CameraClear::colour;
  f.items.push_back(item(cube, {0, 0, 5}, {1, 0, 0, 1}));
  const auto quad_at = [](glm::vec2 position, glm::vec2 size, glm::vec4 colour) {
    UiQuad q;
    q.position = position;
    q.size = size;
    q.colour = colour;
    return q;
  };
  const UiQuad backdrop = quad_at({0, 0}, {1280, 720}, {0, 0, 1, 1});
  const UiQuad half_blue = quad_at({600, 340}, {40, 40}, {0, 0, 1, 0.5f});
  const UiQuad yellow = quad_at({100, 100}, {50, 50}, {1, 1, 0, 1});

  f.ui = {yellow, half_blue};  // nothing covers the screen: the cube shows, blended under the quad
  PixelImage img = draw(f);
  EXPECT_TRUE(near_colour(img, {620, 360}, {0.5f, 0, 0.5f}));
  EXPECT_TRUE(near_colour(img, {120, 120}, {1, 1, 0}));
  // One camera drawn is the baseline; the next frame must bring this to zero.
  EXPECT_EQ(renderer->last_stats().cameras, 1);

  f.ui = {yellow, backdrop, half_blue};
  img = draw(f);
  EXPECT_TRUE(near_colour(img, {620, 360}, {0, 0, 1}));  // half blue over blue
  EXPECT_TRUE(near_colour(img, {120, 120}, {0, 0, 1}));
  EXPECT_TRUE(near_colour(img, {640, 200}, {0, 0, 1}));
  // The backdrop is opaque and fills the screen, so the camera and the yellow quad listed before
  // it are skipped. The two draw calls are the backdrop and the half-blue quad after it.
  EXPECT_EQ(renderer->last_stats().cameras, 0);
  EXPECT_EQ(renderer->last_stats().draw_calls, 2);

  // Index 1 is the backdrop. Skipping is valid only for an opaque cover, so lowering its alpha
  // must bring the world back.
  f.ui[1].colour.a = 0.5f;  // see-through: everything draws again
  img = draw(f);
  // Row 330 is above the half-blue quad, which starts at 340, but still on the cube. The colour is
  // thus half red and half backdrop blue.
  EXPECT_TRUE(near_colour(img, {640, 330}, {0.5f, 0, 0.5f})) << "the cube shows through";
  EXPECT_EQ(renderer->last_stats().cameras, 1);
}

TEST_F(GlRender, TexturesKeepTheirTopLeftOnMeshesAndUi) {
  // Four different texels make a flip or a mirroring visible, since either would put another
  // colour in the top-left corner.
  PixelImage img(2, 2);
  img.set(0, 0, {255, 0, 0, 255});  // top-left red
  img.set(1, 0, {0, 255, 0, 255});  // top-right green
  img.set(0, 1, {0, 0, 255, 255});  // bottom-left blue
  img.set(1, 1, {255, 255, 255, 255});
  // Without smoothing, each texel fills a quarter of the surface with its pure colour, so a sample
  // at the middle of a quarter needs no allowance for blending.
  const TextureId tex = renderer->upload(img, {.repeat = false, .smooth = false});
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(renderer->texture_size(tex), glm::ivec2(2, 2));

  FrameDesc f = lit_frame();
  f.cameras[0].clear = CameraClear::colour;
  DrawItem q = item(quad, {-1.5f, 0, 4}, {1, 1, 1, 1}, {2, 2, 1});
  q.material.texture = tex;
  q.material.unlit = true;
  f.items.push_back(q);
  UiQuad u;
  u.position = {900, 100};
  u.size = {200, 200};
  u.texture = tex;
  f.ui.push_back(u);
  const PixelImage out = draw(f);

  const CameraDesc& cam = f.cameras[0];
  const glm::ivec2 screen{1280, 720};
  // The mesh spans x from -2.5 to -0.5 and y from -1 to 1, so these two points are the centres of
  // its top-left and bottom-right quarters.
  const auto tl = world_to_screen(cam, {-2.0f, 0.5f, 4}, screen),
             br = world_to_screen(cam, {-1.0f, -0.5f, 4}, screen);
  ASSERT_TRUE(tl && br);
  EXPECT_TRUE(near_colour(out, px(tl->pixel), {1, 0, 0}));
  EXPECT_TRUE(near_colour(out, px(br->pixel), {1, 1, 1}));
  EXPECT_TRUE(near_colour(out, {950, 150}, {1, 0, 0}));
  EXPECT_TRUE(near_colour(out, {1050, 150}, {0, 1, 0}));
  EXPECT_TRUE(near_colour(out, {950, 250}, {0, 0, 1}));

  // Updating replaces the pixels under the same id.
  ASSERT_TRUE(renderer->update(tex, PixelImage(4, 4, {0, 255, 255, 255})));
  EXPECT_EQ(renderer->texture_size(tex), glm::ivec2(4, 4));
  EXPECT_TRUE(near_colour(draw(f), {950, 150}, {0, 1, 1}));
}

TEST_F(GlRender, CamerasDrawInDepthOrderWithTheirClearsAndMasks) {
  FrameDesc f = lit_frame();
  CameraDesc overlay;  // listed first but drawn second
  overlay.depth = 1;
  overlay.clear = CameraClear::depth_only;
  // Layer 5 belongs to this camera alone, because the main camera's mask is the exact opposite.
  // Each cube is therefore drawn by one camera.
  overlay.culling_mask = 1u << 5;
  CameraDesc main;
  main.depth = 0;
  main.clear = CameraClear::colour;
  main.clear_colour = {0, 0, 1, 1};
  main.culling_mask = ~(1u << 5);
  CameraDesc corner;  // a left strip cleared to green, drawing nothing
  corner.depth = 2;
  corner.viewport = {0, 0, 0.25f, 1};
  corner.clear = CameraClear::colour;
  corner.clear_colour = {0, 1, 0, 1};
  corner.culling_mask = 0;
  f.cameras = {overlay, main, corner};
  f.items.push_back(item(cube, {0, 0, 5}, {1, 0, 0, 1}));
  // The front of this cube is at z 6.5, behind the red one's at 4.5. An ordinary depth test would
  // hide its centre, so seeing yellow there depends on the depth clear.
  DrawItem behind = item(cube, {0, 0, 8}, {1, 1, 0, 1}, glm::vec3{3.0f});
  behind.layer = 5;
  f.items.push_back(behind);
  const PixelImage img = draw(f);
  // The overlay cleared depth, so its yellow cube covers the nearer red one the main camera drew.
  EXPECT_TRUE(near_colour(img, {640, 360}, {1, 1, 0}));
  EXPECT_TRUE(near_colour(img, {1200, 50}, {0, 0, 1}));  // the main camera's clear survives depth-only
  EXPECT_TRUE(near_colour(img, {100, 360}, {0, 1, 0}));
  // The strip is 0.25 * 1280 = 320 pixels wide, so x 100 lies inside it and x 330 just outside.
  EXPECT_TRUE(near_colour(img, {330, 360}, {0, 0, 1}));  // outside the strip's scissor
  EXPECT_EQ(renderer->last_stats().cameras, 3);
  // The main camera draws the red cube, the overlay the yellow one, and the corner camera, with an
  // empty mask, nothing: two items over three cameras.
  EXPECT_EQ(renderer->last_stats().items, 2);
}

TEST_F(GlRender, TransparentItemsBlendBackToFront) {
  FrameDesc f = lit_frame();
  f.cameras[0].clear = CameraClear::colour;
  f.cameras[0].clear_colour = {0, 0, 0, 1};
  DrawItem near_green = item(quad, {0, 0, 3}, {0, 1, 0, 0.5f}, glm::vec3{4.0f});
  DrawItem far_blue = item(quad, {0, 0, 6}, {0, 0, 1, 0.5f}, glm::vec3{8.0f});
  near_green.material.transparent = far_blue.material.transparent = true;
  near_green.material.unlit = far_blue.material.unlit = true;
  f.items = {near_green, far_blue};  // listed front first: the renderer must reorder
  // Drawn far first, blue over black gives (0, 0, 0.5), and green over that gives (0, 0.5, 0.25).
  // Drawing in the listed order would give (0, 0.25, 0.5), which the tight tolerance rejects.
  EXPECT_TRUE(near_colour(draw(f), {640, 360}, {0, 0.5f, 0.25f}, 0.02f));
  EXPECT_EQ(renderer->last_stats().draw_calls, 1) << "one mesh, neighbours back to front: one call";
}

TEST_F(GlRender, ItemsSharingAMeshDrawInOneCallEachWithItsOwnMaterial) {
  FrameDesc f = lit_frame();
  f.cameras[0].clear = CameraClear::colour;
  f.cameras[0].clear_colour = {0, 0, 0, 1};
  struct Case {
    float x;
    glm::vec4 colour;
    bool unlit;
    glm::vec3 emission;
    float x_scale;  // -1 mirrors the cube, which flips its winding
    glm::vec3 want;
  };
  // The expected colours follow from the material. The fourth cube shows its base 0.2 plus 0.5 red
  // emission, 0.7 in all, and the unlit one shows its base colour whatever the light does.
  const Case cases[] = {
      {-4.0f, {1, 0, 0, 1}, false, {0, 0, 0}, 1, {1, 0, 0}},
      {-2.0f, {0, 1, 0, 1}, false, {0, 0, 0}, 1, {0, 1, 0}},
      {0.0f, {0.5f, 0.5f, 1, 1}, true, {0, 0, 0}, 1, {0.5f, 0.5f, 1}},
      {2.0f, {0.2f, 0.2f, 0.2f, 1}, false, {0.5f, 0, 0}, 1, {0.7f, 0.2f, 0.2f}},
      {4.0f, {1, 1, 0, 1}, false, {0, 0, 0}, -1, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    DrawItem d = item(cube, {c.x, 0, 8}, c.colour, {c.x_scale, 1, 1});
    d.material.unlit = c.unlit;
    d.material.emission = c.emission;
    f.items.push_back(d);
  }
  f.items.push_back(item(primitive_mesh_id(PrimitiveMesh::sphere), {0, 2, 8}, {0, 0, 1, 1}));
  const PixelImage img = draw(f);
  for (const Case& c : cases) {
    // The cubes are one unit deep and centred at z 8, so z 7.5 is the middle of the face towards
    // the camera, the one that receives full light.
    const auto at = world_to_screen(f.cameras[0], {c.x, 0, 7.5f}, {img.width, img.height});
    ASSERT_TRUE(at);
    EXPECT_TRUE(near_colour(img, px(at->pixel), c.want)) << "cube at x " << c.x;
  }
  const auto sphere = world_to_screen(f.cameras[0], {0, 2, 7.5f}, {img.width, img.height});
  EXPECT_TRUE(near_colour(img, px(sphere->pixel), {0, 0, 1}));
  EXPECT_EQ(renderer->last_stats().items, 6);
  // The four unmirrored cubes share a call although one is unlit and one glows, so material values
  // must travel with each item. The mirrored cube needs a call of its own because its triangles
  // wind the other way.
  EXPECT_EQ(renderer->last_stats().draw_calls, 3) << "cubes, the mirrored cube, the sphere";
}

TEST_F(GlRender, UnknownIdsLogOnceAndDrawTheRest) {
  FrameDesc f = lit_frame();
  f.cameras[0].clear = CameraClear::colour;
  f.items.push_back(item(999, {0, 0, 5}, {0, 1, 0, 1}));
  DrawItem textured = item(cube, {0, 0, 5}, {1, 0, 0, 1});
  // The two unknown ids are handled differently: an item with an unknown mesh is left out, while
  // one with an unknown texture is still drawn in its base colour.
  textured.material.texture = 4242;
  f.items.push_back(textured);
  draw(f);
  // The frame is drawn twice on purpose. Two lines in total mean one for each unknown id, not one
  // per frame.
  const PixelImage img = draw(f);
  EXPECT_TRUE(near_colour(img, {640, 360}, {1, 0, 0}));
  EXPECT_EQ(capture.lines().size(), 2u);
  // An empty mesh and an empty image are both refused with id 0, and each adds a line, which takes
  // the count from 2 to 4.
  EXPECT_EQ(renderer->register_mesh(MeshData{}), 0u);
  EXPECT_EQ(renderer->upload(PixelImage{}), 0u);
  EXPECT_EQ(capture.lines().size(), 4u);
}

TEST_F(GlRender, RegisteredMeshDrawsAndFreesLikeAPrimitive) {
  MeshData tri;
  tri.positions = {{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}};  // clockwise seen from -Z
  tri.normals.assign(3, {0, 0, -1});
  tri.uvs.assign(3, {0, 0});
  tri.indices = {0, 1, 2};
  const MeshId id = renderer->register_mesh(tri);
  // Registered meshes get ids from this value up, which keeps them apart from those of the
  // built-in shapes.
  ASSERT_GE(id, first_custom_mesh_id);
  FrameDesc f = lit_frame();
  f.cameras[0].clear = CameraClear::colour;
  f.cameras[0].clear_colour = {0, 0, 0, 1};
  f.items.push_back(item(id, {0, 0, 3}, {1, 0, 1, 1}));
  // Row 400 is 40 pixels below the centre, about 0.19 units down at distance 3, and so well inside
  // the triangle.
  EXPECT_TRUE(near_colour(draw(f), {640, 400}, {1, 0, 1}));
  renderer->free_mesh(id);
  // The frame still names the freed id. The item must simply disappear and leave the black
  // background.
  EXPECT_TRUE(near_colour(draw(f), {640, 400}, {0, 0, 0}));
}

TEST_F(GlRender, ResizeChangesTheDrawableAndTheFrame) {
  // The renderer already exists at this point, so it has to pick up the new size when it next
  // draws.
  window->set_size({640, 480});
  EXPECT_EQ(window->size(), glm::ivec2(640, 480));
  EXPECT_EQ(window->drawable_size(), glm::ivec2(640, 480));
  FrameDesc f = lit_frame();
  f.items.push_back(item(cube, {0, 0, 5}, {1, 0, 0, 1}));
  const PixelImage img = draw(f);
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 480);
  EXPECT_TRUE(near_colour(img, {320, 240}, {1, 0, 0}));
  // The cube's face stays square on screen only if the projection took the new 4:3 aspect.
  int wide = 0, tall = 0;
  // Counts the red pixels along the row and the column through the centre of the cube; each
  // comparison adds 1 or 0.
  for (int x = 0; x < img.width; ++x) wide += img.at(x, 240).r > 200;
  for (int y = 0; y < img.height; ++y) tall += img.at(320, y).r > 200;
  // Without a lower bound, an empty picture would pass the next check with 0 equal to 0.
  EXPECT_GT(tall, 50);
  // At 4:3 the face is about 92 pixels both ways. With the old 16:9 projection it would be only
  // about 69 wide, far outside the tolerance of 2, which is there for rounding at the edges.
  EXPECT_NEAR(wide, tall, 2);
}

}  // namespace
}  // namespace engine
