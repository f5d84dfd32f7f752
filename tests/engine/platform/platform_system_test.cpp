/*
 * Checks that game code can reach the platform through a world, and that a toast raised there
 * shows up in a panel. The first test installs the systems from start options and looks the
 * platform up again. The second adds a windowed platform by hand and steps the world so that the
 * view can follow the toast.
 */
#include "engine/platform/platform_system.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

TEST(PlatformSystem, GameCodeFindsThePlatformTheProgramWasStartedAs) {
  struct Case {
    std::string flag;
    RunningPlatform running;
  };
  for (const Case& c : {Case{"android", RunningPlatform::android}, Case{"desktop", RunningPlatform::desktop},
                        Case{"ios", RunningPlatform::ios}}) {
    sky_test::WorldFixture f;
    EXPECT_EQ(find_platform(f.world), nullptr);
    SystemOptions options;
    options.platform = c.flag;
    options.screen_width = 1920;
    options.screen_height = 1080;
    f.install_systems(options);
    Platform* p = find_platform(f.world);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->running(), c.running) << c.flag;
    EXPECT_TRUE(p->headless());
    EXPECT_EQ(p->screen_width(), 1920);
    EXPECT_EQ(p->screen_height(), 1080);
  }
  sky_test::WorldFixture f;
  f.install_systems();
  // With no options given, the platform falls back to android.
  EXPECT_EQ(find_platform(f.world)->running(), RunningPlatform::android);
}

// Keeps the last text it was given, so the test can read back what reached the panel.
struct Label : Component {
  std::string text;
  void set_text(std::string s) { text = std::move(s); }
  static void describe(TypeInfo<Label>& t) { t.operation("set_text", &Label::set_text); }
};

TEST(ToastView, ShowsThePanelWithTheTextOnlyWhileTheToastIsUp) {
  sky_test::WorldFixture f([](Registry& r) { r.add<Label>("Label"); });
  auto now = std::chrono::system_clock::time_point{};
  // A windowed platform (so share raises a toast) on a clock the test moves.
  PlatformSystem windowed(f.log, PlatformOptions{RunningPlatform::desktop, false, [&] { return now; }}, 1280,
                          720);
  f.world.add_system(&windowed);

  GameObject& root = f.object("toast_root");
  GameObject& panel = f.object("panel");
  auto& label = panel.add_component<Label>();
  auto& view = root.add_component<ToastView>();
  view.panel = panel;
  view.label = panel;
  f.step();
  EXPECT_FALSE(panel.active_self());

  windowed.platform().share("come and play");
  f.step();
  EXPECT_TRUE(panel.active_self());
  EXPECT_EQ(label.text, windowed.platform().toast()->text);
  // Moving the clock by exactly the duration tests the boundary: the toast is already down at that
  // instant.
  now += windowed.platform().toast()->duration;
  f.step();
  EXPECT_FALSE(panel.active_self());
  // The world was given a pointer to a local that is destroyed before the fixture, so it has to be
  // taken out first.
  f.world.remove_system(&windowed);
}

}  // namespace
}  // namespace engine
