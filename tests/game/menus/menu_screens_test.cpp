// The shipped main menu as the player sees it: popups that hide what lies under them, and a title that
// comes back whenever the main panel does.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/ui/widgets/graphics.h"
#include "engine/ui/widgets/ui_system.h"
#include "game/menus/main_menu_1.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

struct ShippedMenu {
  ShippedMenu() {
    f.install_systems();
    f.world.prefs().set_int("language_selected", 1);
    f.scenes.load_now("main_menu");
    f.step();
    menu = f.world.find("menu")->get_component<game::main_menu_1>();
  }
  bool shown(const std::string& name) {
    engine::GameObject* o = f.world.find(name);
    return o && o->active_in_hierarchy();
  }
  void press(const std::string& switch_name) { f.world.find(switch_name)->send_message("switch_panels"); }

  sky_test::WorldFixture f{game::register_game_types};
  game::main_menu_1* menu = nullptr;
};

// Over the title and the PLAY button, a popup's box must be opaque and cover its own texts.
TEST(MenuPopups, BoxesHideTheMainPanelUnderThem) {
  for (const char* popup : {"want_to_rate", "rate_us_panel", "nec_panel"}) {
    SCOPED_TRACE(popup);
    ShippedMenu m;
    engine::GameObject* box = m.f.world.find(popup + std::string("_box"));
    ASSERT_EQ(box, nullptr) << "popups start hidden";
    m.f.world.find("menu_canvas");
    engine::GameObject* panel = nullptr;
    for (engine::GameObject* o :
         {m.menu->want_to_rate.get(), m.menu->rate_us_panel.get(), m.menu->nec_panel.get()})
      if (o && o->name() == popup) panel = o;
    ASSERT_NE(panel, nullptr);
    panel->set_active(true);
    m.f.step();
    box = m.f.world.find(popup + std::string("_box"));
    ASSERT_NE(box, nullptr);
    const engine::Image* image = box->get_component<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->color.a, 1.f);
    auto* ui = m.f.world.find_system<engine::UiSystem>();
    ui->relayout();
    const engine::UiNode* b = ui->layout().find(box);
    ASSERT_NE(b, nullptr);
    // The title and PLAY lie under the box; a tap there reaches the popup, not the panel below.
    engine::GameObject* hit = ui->hit_test((b->min + b->max) * 0.5f);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == box || hit->transform().is_child_of(box->transform())) << hit->name();
  }
}

// Every way back to the main panel brings the title art back with it.
TEST(MenuTitle, ComesBackWithTheMainPanel) {
  struct Way {
    const char* name;
    void (*leave)(ShippedMenu&);
    void (*back)(ShippedMenu&);
  };
  const Way ways[] = {
      {"settings", [](ShippedMenu& m) { m.menu->setting_btn_pressed(); },
       [](ShippedMenu& m) { m.menu->back_of_setting_pressed(); }},
      {"store after settings",
       [](ShippedMenu& m) {
         m.menu->setting_btn_pressed();
         m.menu->back_of_setting_pressed();
         m.menu->store_open();
       },
       [](ShippedMenu& m) { m.f.world.find("store_penel_play")->send_message("back_pressed"); }},
      {"levels", [](ShippedMenu& m) { m.menu->play_btn_presssed(); },
       [](ShippedMenu& m) { m.menu->back_of_level_selection_pressed(); }},
      {"store",
       [](ShippedMenu& m) {
         m.menu->play_btn_presssed();
         m.menu->back_of_level_selection_pressed();
         m.menu->store_open();
       },
       [](ShippedMenu& m) { m.f.world.find("store_penel_play")->send_message("back_pressed"); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ShippedMenu m;
    ASSERT_TRUE(m.shown("menu_title"));
    way.leave(m);
    m.f.step();
    way.back(m);
    m.f.step();
    EXPECT_TRUE(m.shown("main_menu_panel"));
    for (const char* art : {"menu_title", "menu_subtitle", "gunship"}) EXPECT_TRUE(m.shown(art)) << art;
  }
}

struct LevelLists : ShippedMenu {
  // Taps the middle of a widget where the latest layout put it.
  bool tap_on(const std::string& name) {
    f.step();
    engine::GameObject* o = f.world.find(name);
    const engine::UiNode* node = o ? ui().layout().find(o) : nullptr;
    if (!node) return false;
    f.tap((node->min + node->max) * 0.5f);
    f.step();
    return true;
  }
  engine::UiSystem& ui() { return *f.world.find_system<engine::UiSystem>(); }
  const engine::UiNode* node(const std::string& name) { return ui().layout().find(f.world.find(name)); }
};

// Tapping a locked mission or level says why it is locked, and opens nothing.
TEST(LevelLists, LockedMissionsAndLevelsSayWhyAndStayShut) {
  LevelLists m;
  ASSERT_TRUE(m.tap_on("play_button"));
  ASSERT_TRUE(m.tap_on("mission_2"));
  EXPECT_TRUE(m.shown("mission_locked_notice"));
  EXPECT_FALSE(m.shown("level_list_2")) << "mission 2 is locked on a fresh install";
  ASSERT_TRUE(m.tap_on("mission_locked_notice_ok"));
  EXPECT_FALSE(m.shown("mission_locked_notice"));
  ASSERT_TRUE(m.tap_on("mission_1"));
  ASSERT_TRUE(m.shown("level_list_1"));
  m.f.step(60);
  ASSERT_TRUE(m.tap_on("level_2_locked"));
  EXPECT_TRUE(m.shown("level_locked_notice"));
  EXPECT_FALSE(m.shown("Weapon_Selection"));
}

class LevelListFill : public ::testing::TestWithParam<glm::ivec2> {};

// The list fills its view from the left edge, whatever the screen, and the mouse wheel moves it along.
TEST_P(LevelListFill, StartsFilledAndScrollsWithTheWheel) {
  LevelLists m;
  m.ui().set_screen_size(GetParam());
  ASSERT_TRUE(m.tap_on("play_button"));
  ASSERT_TRUE(m.tap_on("mission_1"));
  m.f.step(2);
  const engine::UiNode* view = m.node("level_list_1_view");
  ASSERT_NE(view, nullptr);
  const float unit = view->units.x;
  const float first_left = m.node("level_1")->min.x - view->min.x;
  EXPECT_LT(first_left, 40 * unit) << "empty space left of level 1 on the first frame";
  m.f.step(120);
  EXPECT_NEAR(m.node("level_1")->min.x - view->min.x, 20 * unit, 2 * unit);
  const float before = m.node("level_5")->min.x;
  engine::Input& in = m.f.world.input();
  in.set_mouse_position((view->min + view->max) * 0.5f);
  in.add_wheel({0, -2});  // two notches towards the user
  m.f.step(3);
  EXPECT_LT(m.node("level_5")->min.x, before - 300 * unit)
      << "the wheel moves the list towards the later levels";
}

std::string screen_name(const ::testing::TestParamInfo<glm::ivec2>& info) {
  return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelListFill,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(960, 720), glm::ivec2(1024, 768),
                                           glm::ivec2(2400, 1080)),
                         screen_name);

}  // namespace
