// The forced walk through the weapon-upgrade screen: armed by the first lost mission, it moves on once
// per opening of the screen, and a won mission disarms it.
#include "game/menus/main_menu_forced_tutorial.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/menus/inventory_handler.h"
#include "tests/game/menus/menu_test_support.h"

namespace {

// Tutorial and tab handler in one world, with three tabs whose page, tray and image share an
// index. The tutorial's panels start hidden, so a visible one was shown by the walk.
struct UpgradeScreen : menus_test::MenuWorld {
  game::MainMenuForcedTutorial* tut = nullptr;
  game::InventoryHandler* tabs = nullptr;
  engine::GameObject* screen = nullptr;
  std::vector<engine::GameObject*> panels, pages, trays, tab_images;

  // `key` is the stored "my_custom_level_fail_tut_purchase" (negative: missing). The screen starts
  // closed.
  explicit UpgradeScreen(int key, int panel_count = 2) {
    if (key >= 0) prefs.set_int("my_custom_level_fail_tut_purchase", key);
    engine::GameObject& t = world.create_object("forced_failed_tut");
    t.set_tag("forced_failed_tut");
    tut = &world.add_component<game::MainMenuForcedTutorial>(t);
    for (int i = 0; i < panel_count; ++i) {
      panels.push_back(&panel("forced_panel_" + std::to_string(i), false));
      tut->panels.emplace_back(*panels.back());
    }
    screen = &panel("upgrade_screen", false);
    tabs = &world.add_component<game::InventoryHandler>(*screen);
    tabs->once_tut = true;  // as the scene has it: the opening itself moves the tutorial on
    for (int i = 0; i < 3; ++i) {
      pages.push_back(&panel("page_" + std::to_string(i)));
      trays.push_back(&panel("tray_" + std::to_string(i)));
      tab_images.push_back(&image_object("tab_" + std::to_string(i)));
      tabs->upgradeButtons.emplace_back(*pages.back());
      tabs->coinsTrays.emplace_back(*trays.back());
      tabs->fillImages.emplace_back(*tab_images.back());
    }
    step();
  }
  void open() {
    // The step after each change gives the components a frame to react before a test looks at the
    // panels.
    screen->set_active(true);
    step();
  }
  void close() {
    screen->set_active(false);
    step();
  }
  void tab(int i) {
    screen->send_message("ChangeInventory", i);
    step();
  }
  // Returns the index of the visible panel and also fails the test if a second one is visible, so
  // each call checks that panels never overlap.
  int shown_panel() const {  // -1 for none
    int shown = -1;
    for (size_t i = 0; i < panels.size(); ++i)
      if (panels[i]->active_self()) {
        EXPECT_EQ(shown, -1) << "two panels at once";
        shown = int(i);
      }
    return shown;
  }
};

// The visible panel goes -1, 0, 1, 1 in the first opening. The second opening starts at 1, and its
// first tab change leads to -1, because there are only two panels.
TEST(ForcedTutorial, ArmedItMovesOnOncePerOpeningOfTheUpgradeScreen) {
  UpgradeScreen f(1);
  EXPECT_EQ(f.shown_panel(), -1);
  f.open();
  EXPECT_EQ(f.shown_panel(), 0) << "opening the screen shows the first panel";
  f.tab(2);
  EXPECT_EQ(f.shown_panel(), 1) << "the first tab change moves on";
  f.tab(1);
  EXPECT_EQ(f.shown_panel(), 1) << "only once per opening";
  f.close();
  f.open();
  EXPECT_EQ(f.shown_panel(), 1) << "reopened, the screen shows where the walk stopped";
  f.tab(2);
  EXPECT_EQ(f.shown_panel(), -1) << "past the last panel the walk is over";
  f.close();
  f.open();
  f.tab(1);
  EXPECT_EQ(f.shown_panel(), -1);
}

TEST(ForcedTutorial, NotArmedOrDoneItNeverShows) {
  for (int key : {-1, 0, 2}) {
    UpgradeScreen f(key);
    f.open();
    f.tab(2);
    f.tab(1);
    EXPECT_EQ(f.shown_panel(), -1) << "key " << key;
    // The index must stay at 0 too, since a walk that advanced unseen would show no panel either.
    EXPECT_EQ(f.tut->panelIndex, 0) << "key " << key;
  }
}

// One panel and four calls push the walk well past its end. Setting panelIndex back to 0 then
// makes the next call show panel 0 again, so running over the end does not disable the walk for
// good.
TEST(ForcedTutorial, SwitchNextBeyondTheLastPanelClosesAllAndStaysSafe) {
  UpgradeScreen f(1, 1);
  for (int i = 0; i < 4; ++i) f.tut->SwitchNext();
  EXPECT_EQ(f.shown_panel(), -1);
  f.tut->panelIndex = 0;
  f.tut->SwitchNext();
  EXPECT_EQ(f.shown_panel(), 0);
  f.tut->CloseAll();
  EXPECT_EQ(f.shown_panel(), -1);
}

// Key 2 keeps the tutorial out of the way while the tabs are tested.
TEST(InventoryHandler, ATabShowsItsPageAndTrayAndLightsItsTab) {
  UpgradeScreen f(2);
  f.open();
  // Counts a tab as lit when the red part of its image colour is above 0.9.
  auto lit = [&](int i) { return f.tab_images[size_t(i)]->get_component<engine::Image>()->color.r > 0.9f; };
  // Going back to 0 at the end checks that moving to a lower tab also switches off the one left
  // behind.
  for (int t : {1, 2, 0}) {
    f.tab(t);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(f.pages[size_t(i)]->active_self(), i == t) << "tab " << t << " page " << i;
      EXPECT_EQ(f.trays[size_t(i)]->active_self(), i == t) << "tab " << t << " tray " << i;
      EXPECT_EQ(lit(i), i == t) << "tab " << t << " image " << i;
    }
  }
  f.tab(7);  // no such tab: everything off, nothing breaks
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.pages[size_t(i)]->active_self());
}

}  // namespace
