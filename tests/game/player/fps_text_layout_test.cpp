// The mission HUD's frame-rate text, shown in the testing configuration, lies clear of every button
// the HUD and the gunship show, on wide and squarer screens.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/ui_system.h"
#include "game/hud/in_game_gui.h"
#include "game/mission/game_manager.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

class FpsTextLayout : public ::testing::TestWithParam<glm::ivec2> {};

TEST_P(FpsTextLayout, TheFrameRateTextCoversNoButton) {
  sky_test::WorldFixture f{game::register_game_types};
  f.install_systems();
  game::GameManager::level_no = 1;
  f.scenes.load_now("assult_scene");
  f.step(3);
  auto* gui = f.world.find_object_of_type<game::InGameGUI>();
  ASSERT_NE(gui, nullptr);
  engine::GameObject* fps = gui->fps_text.get();  // hidden outside the testing configuration
  ASSERT_NE(fps, nullptr);
  fps->set_active(true);
  // Every button of the HUD, whether or not this level shows it yet.
  engine::Transform* canvas = fps->transform().parent();
  ASSERT_NE(canvas, nullptr);
  for (engine::Button* b : canvas->game_object().get_components_in_children<engine::Button>(true))
    for (engine::Transform* t = &b->transform(); t && t != canvas; t = t->parent())
      t->game_object().set_active(true);
  auto* ui = f.world.find_system<engine::UiSystem>();
  ui->set_screen_size(GetParam());
  ui->relayout();
  const engine::UiNode* text = ui->layout().find(fps);
  ASSERT_NE(text, nullptr);
  int buttons = 0;
  for (const engine::UiNode& n : ui->layout().nodes()) {
    if (!n.object->get_component<engine::Button>()) continue;
    ++buttons;
    const bool overlap =
        text->min.x < n.max.x && n.min.x < text->max.x && text->min.y < n.max.y && n.min.y < text->max.y;
    EXPECT_FALSE(overlap) << "the frame-rate text covers " << n.object->name();
  }
  EXPECT_GT(buttons, 5);  // the HUD's buttons were laid out at all
}

INSTANTIATE_TEST_SUITE_P(Screens, FpsTextLayout,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(960, 720), glm::ivec2(1024, 768),
                                           glm::ivec2(2400, 1080)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
