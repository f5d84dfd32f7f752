/*
 * Checks how stored progress opens missions and levels, and how the scrolling level list moves.
 * Both parts read levels_unlocked when their object is enabled, so the tests store it and fill the
 * component's lists while the object is still inactive. The locking tests then look at pairs of
 * open and closed panels. The list tests step the world and follow the strip's position and the
 * collision boxes on its buttons.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics_components.h"
#include "engine/ui/widgets/canvas.h"
#include "game/menus/level_selection_locking.h"
#include "game/menus/level_selection_scroll.h"
#include "game/menus/main_menu_1.h"
#include "game/menus/mission_sel_locking.h"
#include "tests/game/menus/menu_test_support.h"

namespace {

using menus_test::MenuWorld;

// Progress and chosen mission, followed by whether that mission is open and how many of its 20
// levels are.
struct LockCase {
  int levels_unlocked;
  int mission;
  bool mission_open;
  int open_levels;
};

class Locking : public testing::TestWithParam<LockCase> {};

TEST_P(Locking, OpensMissionsAndLevelsByTheHighestUnlockedLevel) {
  const LockCase c = GetParam();
  MenuWorld w;
  w.prefs.set_int("levels_unlocked", c.levels_unlocked);
  // A static value that decides which mission's levels are shown, so it has to be set before the
  // level list is enabled.
  game::main_menu_1::mission_no = c.mission;

  auto& missions = w.make<game::mission_sel_locking>("missions", false);
  for (int i = 0; i < 2; ++i) {
    missions.mission_locked.push_back(w.panel("locked"));
    missions.mission_unlocked.push_back(w.panel("unlocked"));
  }
  auto& levels = w.make<game::level_selection_locking>("levels", false);
  // Levels are numbered from 1; the empty entry at index 0 lets level i sit at index i.
  levels.unlocked_levels.push_back({});
  levels.locked_levels.push_back({});
  for (int i = 1; i <= 20; ++i) {
    levels.unlocked_levels.push_back(w.panel("open"));
    levels.locked_levels.push_back(w.panel("closed"));
  }
  // No step follows, so enabling alone has to set the panels.
  missions.game_object().set_active(true);
  levels.game_object().set_active(true);

  const size_t m = size_t(c.mission);
  EXPECT_EQ(missions.mission_unlocked[m]->active_self(), c.mission_open);
  EXPECT_EQ(missions.mission_locked[m]->active_self(), !c.mission_open);
  EXPECT_TRUE(missions.mission_unlocked[0]->active_self());
  int open = 0;
  for (int i = 1; i <= 20; ++i) {
    const bool on = levels.unlocked_levels[size_t(i)]->active_self();
    // Exactly one panel of each pair may be visible, never both and never neither.
    EXPECT_NE(on, levels.locked_levels[size_t(i)]->active_self()) << "level " << i;
    EXPECT_EQ(on, i <= c.open_levels) << "level " << i;
    open += on;
  }
  EXPECT_EQ(open, c.open_levels);
}

// Mission 0 covers levels 1 to 20 and mission 1 continues from there. With 25 unlocked, mission 0
// shows all 20 and mission 1 shows 25 - 20 = 5. At 20, mission 1 is open but none of its levels
// are; at 19 the mission itself is still closed.
INSTANTIATE_TEST_SUITE_P(Progress, Locking,
                         testing::Values(LockCase{25, 0, true, 20}, LockCase{25, 1, true, 5},
                                         LockCase{20, 0, true, 20}, LockCase{20, 1, true, 0},
                                         LockCase{19, 0, true, 19}, LockCase{19, 1, false, 0},
                                         LockCase{1, 0, true, 1}));

struct List {
  game::levelSelection_Scroll* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  std::vector<engine::GameObject*> levels;  // index = level number
};

// Seven level buttons 200 units apart in a content strip; the centre box sits in the middle of the view.
List build_list(MenuWorld& w) {
  List l;
  engine::GameObject& strip = w.world.create_object("strip");
  l.content = &w.world.add_component<engine::RectTransform>(strip);
  engine::GameObject& mid = w.world.create_object("mid");
  w.world.add_component<engine::RectTransform>(mid);
  w.world.add_component<engine::BoxCollider2D>(mid).size = {20, 20};
  engine::GameObject& o = w.panel("list", false);
  l.scroll = &w.world.add_component<game::levelSelection_Scroll>(o);
  l.scroll->panel = strip;
  l.scroll->mid_coll = mid;
  // Only unlocked gets an empty entry at index 0. The bttn list has none, so level i is
  // unlocked[i] but bttn[i - 1].
  l.scroll->unlocked.push_back({});
  l.levels.push_back(nullptr);
  for (int i = 1; i <= 7; ++i) {
    engine::GameObject& b = w.world.create_object("level", &strip.transform());
    w.world.add_component<engine::RectTransform>(b).anchored_position = {200.f * float(i - 1), 0};
    w.world.add_component<engine::BoxCollider2D>(b).size = {120, 90};
    w.world.add_component<engine::Rigidbody2D>(b);
    l.scroll->bttn.push_back(b);
    l.scroll->unlocked.push_back(b);
    l.levels.push_back(&b);
  }
  return l;
}

bool has_boxes(const engine::GameObject& o) {
  return o.get_component<engine::BoxCollider2D>() && o.get_component<engine::Rigidbody2D>();
}

TEST(LevelList, KeepsBoxesOnlyOnTheNewestLevelUntilItReachesTheCentre) {
  MenuWorld w;
  w.prefs.set_int("levels_unlocked", 5);
  List l = build_list(w);
  // An offset in both directions, so the check below proves that enabling puts the strip back to
  // its origin.
  l.content->anchored_position = {-300, 40};
  l.scroll->game_object().set_active(true);
  EXPECT_EQ(l.content->anchored_position, engine::vec2(0, 0));
  EXPECT_FLOAT_EQ(l.scroll->speed, 0.2f);
  EXPECT_FLOAT_EQ(l.scroll->coll_size_x, 120);
  EXPECT_FLOAT_EQ(l.scroll->coll_size_y, 90);
  w.step();
  // Levels 1 to 4 lose their boxes, while 5, 6 and 7 still have theirs.
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(has_boxes(*l.levels[size_t(i)]), i >= 5) << "level " << i;

  // Level 5 sits 800 units along the strip: the list glides until it covers the centre.
  for (int i = 0; i < 3000 && l.scroll->start; ++i) w.step();
  // The loop above is bounded, so a glide that never ends fails here instead of hanging.
  EXPECT_FALSE(l.scroll->start);
  EXPECT_FLOAT_EQ(l.scroll->speed, 10);
  // Half of the button's width of 120 plus half of the centre box's 20 is 70, so the boxes first
  // touch at -800 + 70 = -730. The 0.2 is slack.
  EXPECT_LT(l.content->anchored_position.x, -800 + 70 + 0.2f);
  w.step();
  EXPECT_FALSE(has_boxes(*l.levels[5]));

  // Disabling the list must give every button its box and body back, with the size recorded when
  // the list was enabled.
  l.scroll->game_object().set_active(false);
  w.step();
  for (int i = 1; i <= 7; ++i) {
    ASSERT_TRUE(has_boxes(*l.levels[size_t(i)])) << "level " << i;
    EXPECT_EQ(l.levels[size_t(i)]->get_component<engine::BoxCollider2D>()->size, engine::vec2(120, 90));
  }
}

TEST(LevelList, SpringsBackInsideItsEndsUnlessDragged) {
  MenuWorld w;
  w.prefs.set_int("levels_unlocked", 1);
  List l = build_list(w);
  l.scroll->game_object().set_active(true);
  w.step(200);  // level 1 starts at the centre: no glide
  EXPECT_FALSE(l.scroll->start);
  l.content->anchored_position.x = 300;
  // While a drag is on, the strip may stay outside its ends; the pull back begins only after
  // EndDrag.
  l.scroll->StartDrag();
  w.step(30);
  EXPECT_FLOAT_EQ(l.content->anchored_position.x, 300);
  l.scroll->EndDrag();
  w.step(120);
  EXPECT_NEAR(l.content->anchored_position.x, 0, 1);
  l.content->anchored_position.x = -1500;
  w.step(120);
  // The seventh button sits at 200 * 6 = 1200, so -1200 is the far end of the strip.
  EXPECT_NEAR(l.content->anchored_position.x, -1200, 1);
}

}  // namespace
