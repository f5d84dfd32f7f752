// A hit on the player in a real window: the screen's edges flash red and fade back.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/app.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/ui/widgets/ui_system.h"
#include "game/common/shared_statics.h"
#include "game/game_hooks.h"
#include "game/hud/in_game_gui.h"
#include "tests/e2e/windowed/shot_folders.h"
#include "tests/e2e/windowed/synthetic_mouse.h"

namespace {

namespace fs = std::filesystem;

// How much redder than green and blue the picture's left and right edges are, on average.
double edge_redness(const engine::PixelImage& img) {
  double sum = 0;
  int n = 0;
  for (int y = img.height / 4; y < img.height * 3 / 4; y += 4)
    for (int x : {2, 10, img.width - 11, img.width - 3}) {
      const glm::u8vec4 c = img.at(x, y);
      sum += double(c.r) - 0.5 * (double(c.g) + double(c.b));
      ++n;
    }
  return sum / n;
}

TEST(WindowedMission, AHitFlashesTheScreenEdgesRed) {
  const e2e::ShotFolders folders("damage", "SKY_DAMAGE_SHOTS");
  const fs::path& dir = folders.dir;
  const fs::path& shots = folders.shots;

  engine::AppOptions options;
  options.data_dir = SKY_TEST_DATA_DIR;
  options.profile = dir / "profile.sqlite";
  options.scene = "assult_scene";
  options.level = 3;
  options.seconds = 60;
  long started_at = -1, hit_at = -1;
  engine::GameHooks hooks = game::make_game_hooks();
  hooks.after_frame = [&](engine::App& app) {
    const long frame = app.frame_count();
    if (started_at < 0) {
      if (game::InGameGUI::Mode == 0) {
        started_at = frame;
        // Soldiers hold their fire while a golden shot flies: only this test's hit reaches the
        // player, so the fade is not hidden by a real hit landing later.
        game::golden_effect_controller_statics::is_golden_bullet = true;
        return;
      }
      auto* ui = app.world().find_system<engine::UiSystem>();
      engine::GameObject* start = app.world().find("start_btn");
      const engine::UiNode* node = ui && start ? ui->layout().find(start) : nullptr;
      if (node && frame % 20 == 10) {
        const engine::vec2 c = (node->min + node->max) * 0.5f;
        const glm::ivec2 at(int(c.x), ui->screen_size().y - int(c.y));
        e2e::push_mouse(SDL_MOUSEBUTTONDOWN, at);
        e2e::push_mouse(SDL_MOUSEBUTTONUP, at);
      }
      return;
    }
    if (frame == started_at + 30) e2e::save_shot(app, shots / "before_hit.png");
    if (frame == started_at + 31) {
      // Enemy fire's message, as a soldier's bullet sends it.
      app.world().find_with_tag("Player")->send_message("make_damage", 10.f);
      hit_at = frame;
    }
    if (hit_at >= 0 && frame == hit_at + 2) e2e::save_shot(app, shots / "damage_hit.png");
    if (hit_at >= 0 && frame == hit_at + 120) {
      e2e::save_shot(app, shots / "after_hit.png");
      app.request_quit();
    }
  };
  engine::App app(options, hooks);
  const int rc = app.run();
  game::golden_effect_controller_statics::is_golden_bullet = false;
  ASSERT_EQ(rc, 0);
  ASSERT_GE(hit_at, 0) << "the mission never started";

  engine::Log log;
  auto before = engine::read_png((shots / "before_hit.png").string(), log);
  auto hit = engine::read_png((shots / "damage_hit.png").string(), log);
  auto after = engine::read_png((shots / "after_hit.png").string(), log);
  ASSERT_TRUE(before && hit && after);
  EXPECT_GT(edge_redness(*hit), edge_redness(*before) + 60) << "the flash reddens the edges";
  EXPECT_LT(edge_redness(*after), edge_redness(*before) + 15) << "and fades away";
}

}  // namespace
