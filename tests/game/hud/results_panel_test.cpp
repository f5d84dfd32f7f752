// The shipped results panel as it is first drawn: everything on it is settled in the frame that opens
// it, nothing changes on the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/graphics.h"
#include "engine/ui/widgets/ui_system.h"
#include "game/common/hierarchy.h"
#include "game/common/ui_access.h"
#include "game/hud/in_game_gui.h"
#include "game/mission/game_manager.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

struct Shown {
  std::vector<std::string> texts;
  std::vector<bool> active;
  bool operator==(const Shown&) const = default;
};

// Level `level` of the mission scene, past its start panel; its HUD controller.
game::InGameGUI* start_mission(sky_test::WorldFixture& f, int level) {
  f.install_systems();
  game::GameManager::level_no = level;
  f.scenes.load_now("assult_scene");
  f.step(3);
  engine::GameObject* start = f.world.find("start_btn");
  if (!start) return nullptr;
  start->get_component<engine::Button>()->pointer_down();
  start->get_component<engine::Button>()->pointer_up(true);
  f.step();
  return f.world.find_object_of_type<game::InGameGUI>();
}

// Names of the pressable controls on screen outside the result panels (the promotion card offered
// beside a result is not a control of play).
std::vector<std::string> play_buttons_shown(const engine::World& w, const game::InGameGUI& gui) {
  std::vector<std::string> out;
  const engine::ObjectRef results[] = {gui.level_success_panel, gui.level_fail_panel,
                                       gui.level_respwan_panel};
  for (const auto* b : w.find_objects_of_type<engine::Button>()) {
    const engine::GameObject& o = b->game_object();
    if (!o.active_in_hierarchy() || o.name().starts_with("mission_promo")) continue;
    bool in_result = false;
    for (const engine::ObjectRef& r : results)
      if (const engine::GameObject* p = r.get()) in_result |= o.transform().is_child_of(p->transform());
    if (!in_result) out.push_back(o.name());
  }
  return out;
}

TEST(ResultsPanel, NoPlayControlStaysUnderAResultAndARevivalBringsThemBack) {
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    sky_test::WorldFixture f{game::register_game_types};
    game::InGameGUI* gui = start_mission(f, 11);
    ASSERT_NE(gui, nullptr);
    const std::vector<std::string> playing = play_buttons_shown(f.world, *gui);
    ASSERT_FALSE(playing.empty());
    gui->game_is_ended(won);
    f.step();
    EXPECT_EQ(play_buttons_shown(f.world, *gui), std::vector<std::string>{});
    if (!won) {
      gui->player_respwan();
      f.step();
      for (const char* control : {"fire_btn", "zoom_btn", "reload_btn"})
        EXPECT_NE(std::find(playing.begin(), playing.end(), control), playing.end()) << control;
      EXPECT_EQ(play_buttons_shown(f.world, *gui), playing) << "a revived player plays on with every control";
    }
  }
}

TEST(ResultsPanel, TheWinPanelsFirstFrameShowsWhatItsSecondShows) {
  sky_test::WorldFixture f{game::register_game_types};
  game::InGameGUI* gui = start_mission(f, 14);
  ASSERT_NE(gui, nullptr);
  engine::GameObject* panel = gui->level_success_panel.get();
  ASSERT_NE(panel, nullptr);
  auto shown = [&] {
    Shown s;
    game::each_in_tree(*panel, [&](engine::GameObject& o) {
      s.active.push_back(o.active_in_hierarchy());
      if (o.get_component<engine::Text>()) s.texts.push_back(o.name() + "=" + game::text_of(o));
    });
    return s;
  };
  game::GameManager::soldier_killed = 25;
  gui->game_is_ended(true);  // as in a frame's update; the frame is drawn next
  const Shown first = shown();
  f.step();
  EXPECT_EQ(first.active, shown().active) << "a part of the panel appeared or went after its first frame";
  for (const std::string& t : first.texts)
    EXPECT_EQ(t.find("=25"), std::string::npos) << t << ": the kills roll up from 0, they do not flash first";
}

TEST(HudLayout, BannersClearTheKillsBoxResultOffersAreCentredAndTheRocketKitShowsAPrice) {
  sky_test::WorldFixture f{game::register_game_types};
  game::InGameGUI* gui = start_mission(f, 1);
  ASSERT_NE(gui, nullptr);
  engine::World& w = f.world;
  // The panels that can be up at once over play and on the result screen, all shown.
  engine::GameObject* hud = &gui->game_object();
  game::each_in_tree(*hud, [&](engine::GameObject& o) {
    for (const char* name : {"tutorial_panel", "share_us_btn", "level_success_panel"})
      if (o.name() == name) o.set_active(true);
  });
  auto* ui = w.find_system<engine::UiSystem>();
  ui->set_screen_size({1280, 720});
  ui->relayout();
  auto rect = [&](const char* name) {
    engine::GameObject* o = w.find(name);
    const engine::UiNode* n = o ? ui->layout().find(o) : nullptr;
    EXPECT_NE(n, nullptr) << name;
    return n ? std::pair{n->min, n->max} : std::pair{engine::vec2(0), engine::vec2(0)};
  };
  const auto kills = rect("kills_panel"), banner = rect("tutorial_panel");
  EXPECT_LE(banner.second.y, kills.first.y) << "the banner starts below the kills box";
  // Without a video to offer (no ad object here) the double-coins button is gone, and sharing is centred.
  EXPECT_EQ(w.find("double_coins_btn"), nullptr);
  const auto share = rect("share_us_btn");
  EXPECT_NEAR((share.first.x + share.second.x) / 2, 640, 1) << "the share offer is centred";
  // The rocket kit's caption names it; its price stands apart, as a number by a coin.
  engine::GameObject* kit = w.find("rocket_kit_btn");
  ASSERT_NE(kit, nullptr);
  std::vector<std::string> texts;
  game::each_in_tree(*kit, [&](engine::GameObject& o) {
    if (o.get_component<engine::Text>()) texts.push_back(game::text_of(o));
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"ROCKETS", "750"}));
  EXPECT_NE(w.find("rocket_kit_coin"), nullptr);
}

}  // namespace
