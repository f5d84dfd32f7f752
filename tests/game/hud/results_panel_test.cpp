// The shipped results panel as it is first drawn: everything on it is settled in the frame that opens
// it, nothing changes on the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/widgets/button.h"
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

TEST(ResultsPanel, TheWinPanelsFirstFrameShowsWhatItsSecondShows) {
  sky_test::WorldFixture f{game::register_game_types};
  f.install_systems();
  game::GameManager::level_no = 14;
  f.scenes.load_now("assult_scene");
  f.step(3);
  engine::GameObject* start = f.world.find("start_btn");
  ASSERT_NE(start, nullptr);
  start->get_component<engine::Button>()->pointer_down();
  start->get_component<engine::Button>()->pointer_up(true);
  f.step();
  auto* gui = f.world.find_object_of_type<game::InGameGUI>();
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

}  // namespace
