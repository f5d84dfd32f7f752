// The windowed program on the demo scene: a real window, Mesa's GL and the frame loop end to end.
#include <gtest/gtest.h>

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/data/load_context.h"
#include "engine/data/scene_loader.h"
#include "engine/render/image.h"
#include "engine/render/render_components.h"
#include "tests/e2e/windowed/synthetic_mouse.h"
#include "tests/support/world_fixture.h"

// POSIX leaves this declaration to the program. It is passed on to the spawned program, which
// needs variables such as the display's to open its window.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::vec2;
using engine::vec3;

// Must match the size of the screenshot, because object positions are projected with it and the
// fixed points below are pixels of such a picture.
const vec2 screen{1280, 720};

// From the demo canvas's data (1280x720, image pixels, y down): the button, and two points of the
// radial image, one inside its initial 65% sweep clockwise from the top and one outside it.
const glm::ivec2 button_centre{1100, 625};
const glm::ivec2 radial_filled{1170, 160};
// Sampled in both tests: not orange in the untouched scene, orange after the click has filled the
// image.
const glm::ivec2 radial_unfilled{1070, 110};

// Green is bounded on both sides to tell orange from its neighbours: (1, 0.55, 0.1) passes, while
// a red (1, 0.1, 0.1) and a yellow (1, 0.9, 0.1) fail.
bool orange(vec3 c) {
  return c.r > 0.8f && c.g > 0.4f && c.g < 0.7f && c.b < 0.25f;
}

fs::path temp_dir() {
  const fs::path dir = fs::temp_directory_path() / ("sky_windowed_" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

// Runs the program directly (no shell) and returns its exit code.
int run_program(const std::vector<std::string>& args) {
  // The program's own path goes first, as argv[0] is by convention.
  std::vector<std::string> all{SKY_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer to the strings inside `all`, which must therefore stay unchanged until the
  // spawn. The null pointer after them ends the list.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, SKY_PROGRAM, nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A program killed by a signal gives -1, so a crash cannot pass for exit code 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The mean colour (0-1) of the 5x5 pixels around a point.
vec3 colour_at(const engine::PixelImage& img, glm::ivec2 at) {
  // Averaging 25 pixels evens out single odd ones. The point must lie at least two pixels inside
  // the picture: {640, 12} reads rows 10 to 14.
  vec3 sum{0};
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) sum += vec3(img.at(at.x + dx, at.y + dy)) / 255.0f;
  return sum / 25.0f;
}

// Where the demo scene puts an object's centre on screen, through the named camera: image pixels, y down.
class DemoLayout {
 public:
  // Loads the scene data into a world inside the test process, without a window. A parse error is
  // thrown, which gtest reports as a failure of the test.
  DemoLayout() {
    const engine::ParsedFile p = fixture_.loader.parse_scene("demo");
    if (!p.ok()) throw std::runtime_error(p.errors.front());
    fixture_.loader.build(fixture_.world, p);
  }
  // Screen points count y upwards and image pixels downwards, so a point at y 500 becomes row 220
  // of 720.
  glm::ivec2 pixel_of(const std::string& object, const std::string& camera) {
    const auto screen_point = find(camera).get_component<engine::Camera>()->world_to_screen_point(
        find(object).transform().position(), screen);
    if (!screen_point) throw std::runtime_error(object + " is behind " + camera);
    return {int(screen_point->x), int(screen.y - screen_point->y)};
  }

 private:
  // Searches the root objects only, by data id, so the cameras and objects named in the test must
  // be roots of the scene.
  engine::GameObject& find(const std::string& id) {
    for (engine::GameObject* o : fixture_.world.roots())
      if (o->data_id() == id) return *o;
    throw std::runtime_error("demo scene has no object " + id);
  }
  // Owns the world that find() returns references into.
  sky_test::WorldFixture fixture_;
};

struct Expected {
  const char* object;
  const char* camera;
  bool (*looks_right)(vec3);
  const char* what;
};

// Compares channels by ratio so that shading matters less: a shaded (0.5, 0.2, 0.2) still passes.
bool reddish(vec3 c) {
  return c.r > 0.4f && c.r > 2 * c.g && c.r > 2 * c.b;
}
bool bluish(vec3 c) {
  return c.b > 0.5f && c.b > c.r + 0.2f && c.b > c.g + 0.1f;
}
// Red and green must both be strong, with blue below half of green: (0.8, 0.7, 0.2) passes because
// 0.2 is under 0.35.
bool yellowish(vec3 c) {
  return c.r > 0.5f && c.g > 0.5f && c.b < 0.5f * c.g;
}
bool dark_grey(vec3 c) {
  return c.r < 0.35f && c.g < 0.35f && c.b < 0.35f && glm::abs(c.r - c.b) < 0.1f;
}

// Runs the built program as a separate process and judges the picture it leaves. The run lasts 12
// frames, two more than the one captured.
TEST(WindowedDemo, ScreenshotShowsTheSceneInItsExpectedColours) {
  const fs::path dir = temp_dir();
  const fs::path shot = dir / "demo.png";
  ASSERT_EQ(run_program({"--scene", "demo", "--frames", "12", "--screenshot", shot.string(),
                         "--screenshot-frame", "10", "--profile", (dir / "profile.sqlite").string()}),
            0);
  engine::Log log;
  const auto img = engine::read_png(shot.string(), log);
  ASSERT_TRUE(img);
  ASSERT_EQ(img->width, 1280);
  ASSERT_EQ(img->height, 720);

  // The sample points come from the scene's own data, so an object moved there is still looked for
  // in the right place, as long as it keeps its loaded position while the program runs.
  DemoLayout layout;
  const Expected expected[] = {
      {"red_cube", "main_camera", reddish, "red cube"},
      {"blue_sphere", "main_camera", bluish, "blue sphere"},
      {"yellow_capsule", "main_camera", yellowish, "yellow capsule"},
      {"gun_model", "overlay_camera", dark_grey, "gun model drawn by the overlay camera"},
  };
  for (const Expected& e : expected) {
    const glm::ivec2 at = layout.pixel_of(e.object, e.camera);
    const vec3 c = colour_at(*img, at);
    EXPECT_TRUE(e.looks_right(c)) << e.what << " at (" << at.x << "," << at.y << ") is (" << c.r << "," << c.g
                                  << "," << c.b << ")";
  }
  const vec3 sky = colour_at(*img, {640, 12});
  EXPECT_GT(sky.b, sky.r + 0.2f) << "sky at the top is not blue";
  const vec3 ground = colour_at(*img, {1200, 700});
  EXPECT_GT(ground.g, ground.r + 0.1f) << "ground at the bottom is not green";
  EXPECT_GT(ground.g, ground.b + 0.1f) << "ground at the bottom is not green";
  EXPECT_TRUE(orange(colour_at(*img, radial_filled))) << "radial fill";
  EXPECT_FALSE(orange(colour_at(*img, radial_unfilled))) << "radial fill beyond its amount";
  fs::remove_all(dir);
}

using e2e::push_mouse;

// Reads the text through the component's type description, by field name, without needing the
// widget's class. A missing widget gives a marker string that shows up in the failed comparison.
std::string text_of(engine::App& app, const std::string& name) {
  engine::GameObject* obj = app.world().find(name);
  engine::Component* text = obj ? obj->get_component("Text") : nullptr;
  if (!text) return "<no Text on " + name + ">";
  return text->type().find_field("text")->write(text, engine::SaveContext{}).get<std::string>();
}

// The click goes in as SDL events through the program's own window loop.
TEST(WindowedDemo, SyntheticClickOnTheButtonRunsItsAction) {
  const fs::path dir = temp_dir();
  engine::AppOptions options;
  options.scene = "demo";
  options.data_dir = SKY_TEST_DATA_DIR;
  options.profile = dir / "profile.sqlite";
  // The picture is taken on the last frame, seven frames after the release, so the click's effect
  // has time to be drawn.
  options.frames = 12;
  options.screenshot = dir / "clicked.png";
  options.screenshot_frame = 12;
  engine::GameHooks hooks;
  std::string status_before;
  hooks.after_frame = [&](engine::App& app) {
    // The status is read before the press is queued, and the release follows two frames later, so
    // the button sees both halves of the click on different frames.
    if (app.frame_count() == 3) {
      status_before = text_of(app, "Status");
      push_mouse(SDL_MOUSEBUTTONDOWN, button_centre);
    }
    if (app.frame_count() == 5) push_mouse(SDL_MOUSEBUTTONUP, button_centre);
  };
  engine::App app(options, hooks);
  ASSERT_EQ(app.run(), 0);

  EXPECT_EQ(status_before, "Not pressed yet");
  EXPECT_EQ(text_of(app, "Status"), "Clicked!");
  engine::Log log;
  const auto img = engine::read_png(options.screenshot->string(), log);
  ASSERT_TRUE(img);
  EXPECT_TRUE(orange(colour_at(*img, radial_unfilled))) << "the click fills the radial image";
  fs::remove_all(dir);
}

}  // namespace
