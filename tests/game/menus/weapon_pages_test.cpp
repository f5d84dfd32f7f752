// The shipped weapon pages: what they offer, what they show after an upgrade, and their layout on wide
// and squarer screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/graphics.h"
#include "engine/ui/widgets/ui_system.h"
#include "game/common/menu_ui.h"
#include "game/menus/inventory.h"
#include "game/menus/main_menu_1.h"
#include "game/menus/weapon_selection.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// Loads the main menu scene once and keeps its menu component, so each test starts from the
// screens of that scene. The pointer refers to an object in the world that f owns and is valid
// just as long as this struct.
struct WeaponScreen {
  WeaponScreen() {
    f.install_systems();
    f.world.prefs().set_int("language_selected", 1);
    f.scenes.load_now("main_menu");
    f.step();
    menu = f.world.find("menu")->get_component<game::main_menu_1>();
  }
  // The selected weapon is stored before the panel is switched on, so the screen starts up with it
  // already in place; the step then lets the page settle before the caller reads it.
  game::weapon_selection& open(int weapon) {
    f.world.prefs().set_int("weapon_sel_1", weapon);
    engine::GameObject* panel = menu->Weapon_Selection.get();
    panel->set_active(true);
    f.step();
    return *panel->get_component<game::weapon_selection>();
  }
  engine::GameObject* find(const std::string& name) { return f.world.find(name); }
  // A missing object and a hidden one both give false. A negative check therefore needs a positive
  // one on the same name, as the first test does for page 2 before and after the purchase.
  bool shown(const std::string& name) {
    engine::GameObject* o = find(name);
    return o && o->active_in_hierarchy();
  }

  sky_test::WorldFixture f{game::register_game_types};
  game::main_menu_1* menu = nullptr;
};

// Page 2 is seen first as not owned and then as owned within one run, so the purchase is what
// makes its upgrade button appear. The 1000 coins cover the price of 150.
TEST(WeaponPages, UpgradeIsOfferedOnlyForOwnedWeapons) {
  WeaponScreen s;
  s.f.world.prefs().set_int("total_coins", 1000);
  game::weapon_selection& screen = s.open(1);
  EXPECT_TRUE(s.shown("weapon_page_1_upgrade"));
  screen.next_weapon_btn_click(2);
  s.f.step();
  EXPECT_TRUE(s.shown("weapon_page_2_locked"));
  EXPECT_FALSE(s.shown("weapon_page_2_upgrade")) << "weapon 2 is not owned yet";
  screen.buy_weapon(std::string("150"));
  s.f.step();
  EXPECT_TRUE(s.shown("weapon_page_2_upgrade"));
}

// One step moves the damage bar by a fifth, from 0.2 to 0.4, and the coin label must show 850 less
// the price read from the row.
TEST(WeaponPages, AnUpgradeShowsOnThePageAndInTheCoinCount) {
  WeaponScreen s;
  s.f.world.prefs().set_int("total_coins", 850);
  game::weapon_selection& screen = s.open(1);
  engine::GameObject* fill = s.find("weapon_page_1_damage_fill");
  ASSERT_NE(fill, nullptr);
  EXPECT_FLOAT_EQ(game::menu_ui::fill_of(fill->ref()), 0.2f);
  screen.upgrade_weapon(1);
  s.f.step();
  engine::GameObject* row = s.find("upgrade_1_damage");
  ASSERT_NE(row, nullptr);
  // Read before the press, because a purchase moves the label on to the price of the following
  // step. Taking the price from the page also keeps the test independent of the amount the scene
  // sets.
  const int price = game::menu_ui::read_int(game::menu_ui::text_of(s.find("upgrade_1_damage_price")->ref()));
  row->get_component<game::inventory>()->upgrade_pressed();
  // The bar and coin label checked below belong to the weapon page, so the upgrade page is left
  // first and a step runs before they are read.
  screen.back_of_upgrade();
  s.f.step();
  EXPECT_EQ(game::menu_ui::text_of(s.find("weapons_coins_count")->ref()), std::to_string(850 - price));
  EXPECT_FLOAT_EQ(game::menu_ui::fill_of(fill->ref()), 0.4f);
}

struct Rect {
  std::string name;
  engine::vec2 min, max;
};

// The comparisons are strict, so rectangles that merely share an edge do not overlap: with a
// ending at x = 10 and b starting at x = 10, the test 10 < 10 fails.
bool overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Plain containers are left out: an invisible group spanning the page would otherwise count as
// running into the art.
bool draws(const engine::GameObject& o) {
  return o.get_component<engine::Image>() || o.get_component<engine::Text>() ||
         o.get_component<engine::Button>();
}

class WeaponPageLayout : public ::testing::TestWithParam<glm::ivec2> {};

// The weapon's art stays inside its card and clear of every caption, bar, button and arrow of the page.
TEST_P(WeaponPageLayout, ArtKeepsClearOfTheLabels) {
  WeaponScreen s;
  // Ownership is stored before the screen opens, so pages 2 and 3 are laid out as owned weapons.
  s.f.world.prefs().set_int("weapons_unlocked_2", 1);
  s.f.world.prefs().set_int("weapons_unlocked_3", 1);
  game::weapon_selection& screen = s.open(1);
  auto* ui = s.f.world.find_system<engine::UiSystem>();
  ui->set_screen_size(GetParam());
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("weapon " + std::to_string(n));
    if (n > 1) screen.next_weapon_btn_click(n);
    s.f.step();
    // The step switches the page; the fresh layout then gives rectangles for the page now shown at
    // the size under test.
    ui->relayout();
    const std::string pid = "weapon_page_" + std::to_string(n);
    engine::GameObject* page = s.find(pid);
    engine::GameObject* art = s.find(pid + "_art");
    engine::GameObject* card = s.find(pid + "_card");
    ASSERT_TRUE(page && art && card);
    std::vector<Rect> parts, others;
    for (const engine::UiNode& node : ui->layout().nodes()) {
      const engine::GameObject& o = *node.object;
      // The card is skipped because the art is meant to lie on it and would overlap it by design.
      if (&o == card || !draws(o) || !o.transform().is_child_of(page->transform())) continue;
      (o.transform().is_child_of(art->transform()) ? parts : others)
          .push_back({o.name(), node.min, node.max});
    }
    const engine::UiNode* c = ui->layout().find(card);
    ASSERT_NE(c, nullptr);
    // Without this check an art object that draws nothing would pass, as the loop below would have
    // nothing to compare.
    ASSERT_FALSE(parts.empty());
    for (const Rect& p : parts) {
      EXPECT_TRUE(p.min.x >= c->min.x && p.max.x <= c->max.x && p.min.y >= c->min.y && p.max.y <= c->max.y)
          << p.name << " leaves the card";
      for (const Rect& o : others) EXPECT_FALSE(overlap(p, o)) << p.name << " runs into " << o.name;
    }
  }
}

// Builds names such as 1280x720, since GoogleTest accepts just letters, digits and underscores in
// a parameter name.
std::string screen_name(const ::testing::TestParamInfo<glm::ivec2>& info) {
  return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
}

// The screen shapes the mission HUD's layout test uses.
INSTANTIATE_TEST_SUITE_P(Screens, WeaponPageLayout,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(960, 720), glm::ivec2(1024, 768),
                                           glm::ivec2(2400, 1080)),
                         screen_name);

}  // namespace
