// The render system in a world's frame: components drawn through a real window under Xvfb, textures
// from the data folder, and the UI's draw list and texture provider.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/data/scene_loader.h"
#include "engine/render/render_system.h"
#include "engine/ui/widgets/ui_draw.h"
#include "tests/support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::vec3;

// Stands in for the UI system: a fixed list of quads, and it records what the renderer hands it.
class FakeUi final : public engine::WorldSystem, public engine::UiDrawSource {
 public:
  // Not owned. It stays null until the renderer hands one over, and must be null again once the
  // renderer is gone.
  engine::UiTextureProvider* provider = nullptr;
  glm::ivec2 screen{1, 1};
  std::vector<engine::UiQuad> quads;

  void set_texture_provider(engine::UiTextureProvider* p) override { provider = p; }
  void set_screen_size(glm::ivec2 s) override { screen = s; }
  glm::ivec2 screen_size() const override { return screen; }
  const std::vector<engine::UiQuad>& draw_list() const override { return quads; }
};

// Three cubes at x = -2, 0 and 2 share z = 4, so their front faces lie at z = 3.5, where the tests
// sample. They are unlit, which makes the expected pixel simply colour times texture. Only the
// middle one has a loadable texture; the other two cover a file that does not exist and a path
// that leaves the data folder.
constexpr const char* scene_text = R"({"objects": [
  {"id": "cam", "tag": "MainCamera",
   "components": [{"type": "Camera", "clear_flags": "color", "background_color": [0, 0, 0, 1]}]},
  {"id": "textured", "position": [0, 0, 4],
   "components": [{"type": "MeshFilter", "mesh": "cube"},
                  {"type": "MeshRenderer", "unlit": true, "color": [1, 1, 1, 1], "texture": "tex/orange.png"}]},
  {"id": "missing", "position": [-2, 0, 4],
   "components": [{"type": "MeshFilter", "mesh": "cube"},
                  {"type": "MeshRenderer", "unlit": true, "color": [0, 1, 0, 1], "texture": "tex/none.png"}]},
  {"id": "outside", "position": [2, 0, 4],
   "components": [{"type": "MeshFilter", "mesh": "cube"},
                  {"type": "MeshRenderer", "unlit": true, "color": [0, 0, 1, 1], "texture": "../orange.png"}]}
]})";

class RenderSystemTest : public ::testing::Test {
 protected:
  // The process id gives each running test binary its own folder, which TearDown deletes.
  fs::path data = fs::temp_directory_path() / ("sky_render_system_" + std::to_string(getpid()));
  std::unique_ptr<sky_test::WorldFixture> f;
  FakeUi ui;
  std::unique_ptr<engine::RenderSystem> render;

  // The texture is written before the scene is loaded, and both systems join the world before its
  // objects are built. Each step that later ones depend on is asserted, so a missing window stops
  // the test here with a clear reason.
  void SetUp() override {
    fs::create_directories(data / "tex");
    ASSERT_TRUE(engine::write_png(engine::PixelImage(2, 2, {255, 128, 0, 255}),
                                  (data / "tex/orange.png").string(), engine::Log{}));
    f = std::make_unique<sky_test::WorldFixture>(sky_test::RegisterFn{}, data);
    f->world.set_data_loader(&f->loader);
    f->world.add_system(&ui);
    render = std::make_unique<engine::RenderSystem>(f->world, engine::WindowDesc{});
    ASSERT_TRUE(render->ready()) << "no window: this test runs under Xvfb";
    f->world.add_system(render.get());
    const engine::ParsedFile p = f->loader.parse_text("t.json", scene_text, engine::DataKind::scene);
    ASSERT_TRUE(p.ok()) << p.errors.front();
    f->loader.build(f->world, p);
  }
  // Scene objects go while the render system still exists. The world was given plain pointers to
  // the systems, so each is removed from it before being destroyed or before the world itself
  // goes. The check on render covers the test that has already dropped it.
  void TearDown() override {
    f->world.unload_scene_objects();
    if (render) f->world.remove_system(render.get());
    render.reset();
    f->world.remove_system(&ui);
    f.reset();
    fs::remove_all(data);
  }
  // The colour at a world point seen through the camera.
  vec3 colour_of(const engine::PixelImage& img, vec3 world) {
    // Needs a frame already drawn, because the camera comes from last_frame(), and a point that
    // projects inside the image.
    const auto p =
        engine::world_to_screen(render->last_frame().cameras.at(0), world, {img.width, img.height});
    return vec3(img.at(int(p->pixel.x), int(p->pixel.y))) / 255.0f;
  }
};

// The tolerance is on the distance across all three channels: 0.03 is about 7.6 steps of 255,
// enough for rounding but far below the gap between the colours compared.
void expect_near(vec3 got, vec3 want, const char* what) {
  EXPECT_LT(glm::length(got - want), 0.03f) << what << ": (" << got.r << "," << got.g << "," << got.b << ")";
}

TEST_F(RenderSystemTest, DrawsTheWorldWithTexturesFromTheDataFolder) {
  f->step();
  const engine::PixelImage img = render->renderer()->read_pixels();
  expect_near(colour_of(img, {0, 0, 3.5f}), {1, 128 / 255.0f, 0}, "textured cube");
  // White is the neutral factor, so the cube shows its own green unchanged.
  expect_near(colour_of(img, {-2, 0, 3.5f}), {0, 1, 0}, "missing texture draws white");
  expect_near(colour_of(img, {2, 0, 3.5f}), {0, 0, 1}, "refused path draws white");
  // A pixel near the image corner, clear of all three cubes.
  expect_near(vec3(img.at(5, 5)) / 255.0f, {0, 0, 0}, "camera clear colour");
  EXPECT_TRUE(f->logged("render: texture path \"../orange.png\" must be relative to the data folder"));
  // The first frame's messages are dropped so that only a repeated report could fill the capture
  // during the second step.
  f->capture.clear();
  f->step();
  EXPECT_TRUE(f->capture.lines().empty()) << "a bad texture is reported once: " << f->capture.lines().front();
}

TEST_F(RenderSystemTest, HandsTheUiItsTexturesAndScreenAndDrawsItsQuadsOnTop) {
  // Called without stepping the world: this alone must pass on the provider and the screen size.
  render->sync_screen_size();
  ASSERT_NE(ui.provider, nullptr);
  EXPECT_EQ(ui.screen, render->window()->drawable_size());

  const engine::UiTexture image = ui.provider->image("tex/orange.png");
  EXPECT_EQ(image.size, glm::ivec2(2, 2));
  // The reference stays valid because nothing else is added to quads in this test.
  engine::UiQuad& q = ui.quads.emplace_back();
  q.texture = image.id;
  q.size = {100, 100};
  // Over the centre of the screen, where the textured cube is: the UI covers the world.
  q.position = glm::vec2(render->window()->drawable_size()) / 2.0f - 50.0f;
  q.colour = {0, 1, 1, 1};
  f->step();
  const engine::PixelImage img = render->renderer()->read_pixels();
  // The quad's tint multiplies its texture: (0, 1, 1) times orange (1, 128/255, 0) gives (0,
  // 128/255, 0). The red has gone, so the result cannot be mistaken for the orange cube behind it.
  expect_near(vec3(img.at(img.width / 2, img.height / 2)) / 255.0f, {0, 128 / 255.0f, 0}, "ui quad");
  EXPECT_EQ(render->renderer()->last_stats().ui_quads, 1);
}

TEST_F(RenderSystemTest, TextTexturesAreSharedWhileAskedForAndFreedAfter) {
  engine::GlTextures& textures = *render->textures();
  const engine::TextStyle style{.size_px = 24};
  const engine::UiTexture a = textures.text("Sky", style);
  ASSERT_NE(a.id, 0u);
  EXPECT_GT(a.size.x, 0);
  EXPECT_GT(a.size.y, 0);
  EXPECT_EQ(render->renderer()->texture_size(a.id), a.size);
  // Same text and same style give back the same texture; the next line shows that a different size
  // alone makes a new one.
  EXPECT_EQ(textures.text("Sky", style).id, a.id);
  EXPECT_NE(textures.text("Sky", {.size_px = 30}).id, a.id);
  // Empty text gives id 0 and adds no texture, which is why the count below is 2 and not 3.
  EXPECT_EQ(textures.text("", style).id, 0u);

  textures.end_frame();  // both asked for this frame: kept
  EXPECT_EQ(textures.text_textures(), 2u);
  EXPECT_EQ(textures.text("Sky", style).id, a.id);
  textures.end_frame();  // the 30 px one was not asked for again
  EXPECT_EQ(textures.text_textures(), 1u);
  // Nothing was asked for since the previous end_frame, so the remaining texture is freed and its
  // id reports a size of zero.
  textures.end_frame();
  EXPECT_EQ(textures.text_textures(), 0u);
  EXPECT_EQ(render->renderer()->texture_size(a.id), glm::ivec2(0));
}

TEST_F(RenderSystemTest, RunStatsAverageDrawsAndTrianglesOverFrames) {
  EXPECT_EQ(render->run_stats().frames, 0);
  f->step();
  const engine::RenderStats first = render->renderer()->last_stats();
  ASSERT_GT(first.draw_calls, 0);
  // A cube has 12 triangles, so the first frame draws 36.
  EXPECT_EQ(first.triangles, 3 * 12) << "three cubes and no sky";
  engine::UiQuad& q = ui.quads.emplace_back();
  q.position = {10, 10};
  q.size = {50, 50};
  f->step();
  f->step();
  const auto run = render->run_stats();
  EXPECT_EQ(run.frames, 3);
  EXPECT_DOUBLE_EQ(run.draws, first.draw_calls + 2.0 / 3.0) << "one quad in two of three frames";
  // The quad adds one draw and two triangles in frames two and three. With 36 triangles first, the
  // mean is (36 + 38 + 38) / 3, which is 36 + 4/3.
  EXPECT_DOUBLE_EQ(run.triangles, double(first.triangles) + 4.0 / 3.0);
  EXPECT_GT(run.median_frame_ms, 0.0);
  EXPECT_NE(render->run_summary().find("over 3 frames"), std::string::npos) << render->run_summary();
}

TEST_F(RenderSystemTest, GivesTheUiTheNullProviderBackWhenItGoes) {
  render->sync_screen_size();
  ASSERT_NE(ui.provider, nullptr);
  // Removed from the world first, then destroyed, so the world never holds a dangling pointer. The
  // fake UI outlives both steps and can be inspected afterwards.
  f->world.remove_system(render.get());
  render.reset();
  EXPECT_EQ(ui.provider, nullptr);
}

}  // namespace
