// Every upgrade the shipped weapon screen sells must change the gun the mission hands the player:
// bought through the screen's own rows, handed over as "next" does, then read off the gunship's gun.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/world.h"
#include "game/menus/inventory.h"
#include "game/menus/main_menu_1.h"
#include "game/menus/weapon_selection.h"
#include "game/mission/game_manager.h"
#include "game/player/gun.h"
#include "game/player/gun_handdle.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

struct Offer {
  int weapon;
  std::string stat;
};

void PrintTo(const Offer& o, std::ostream* os) {
  *os << "weapon " << o.weapon << " " << o.stat;
}

// What the mission gun does with the statistics it is handed.
struct GunValues {
  int magazine = 0, damage = 0;
  float zoom_reach = 0;
  auto tie() const { return std::tie(magazine, damage, zoom_reach); }
  bool operator==(const GunValues& o) const { return tie() == o.tie(); }
};

std::ostream& operator<<(std::ostream& os, const GunValues& v) {
  return os << "magazine " << v.magazine << ", damage " << v.damage << ", zoom reach " << v.zoom_reach;
}

class Shop {
 public:
  Shop() {
    f.install_systems();
    game::GameManager::level_no = 3;  // levels 1 and 2 fix the damage for the tutorial
    f.scenes.load_now("main_menu");
    f.step();
  }

  // The rows the shipped screen offers, with the weapon and statistic each one raises.
  std::vector<Offer> offers() {
    std::vector<Offer> out;
    engine::GameObject* canvas = f.world.find("menu_canvas");
    if (!canvas) return out;
    for (game::inventory* row : canvas->get_components_in_children<game::inventory>(true))
      if (row->upgrade_btn.get()) out.push_back({row->weapon_number, row->inventory_name});
    return out;
  }

  // Owns and selects `weapon`, optionally buys one step of `stat` on its upgrade page, presses "back",
  // hands the weapon over, and reads the gun the gunship then holds.
  GunValues mission_gun(int weapon, const std::string& stat, bool buy) {
    engine::PrefStore& p = f.world.prefs();
    p.set_int("total_coins", 100000);
    p.set_int(game::unlocked_key(weapon), 1);
    p.set_int("weapon_sel_1", weapon);
    engine::GameObject* menu = f.world.find("menu");
    engine::GameObject* panel =
        menu ? menu->get_component<game::main_menu_1>()->Weapon_Selection.get() : nullptr;
    if (!panel) throw std::runtime_error("no weapon screen");
    panel->set_active(true);
    f.step();
    auto* screen = panel->get_component<game::weapon_selection>();
    screen->upgrade_weapon(weapon);
    f.step();
    if (buy) {
      game::inventory* row = nullptr;
      for (game::inventory* r : f.world.find("menu_canvas")->get_components_in_children<game::inventory>())
        if (r->weapon_number == weapon && r->inventory_name == stat && r->upgrade_btn.get()) row = r;
      if (!row) throw std::runtime_error("no upgrade row for " + stat);
      row->upgrade_pressed();
    }
    screen->back_of_upgrade();
    screen->set_game_data_values();
    engine::GameObject* player = f.world.instantiate_template("player", {0, 30, 0}, engine::quat(1, 0, 0, 0));
    if (!player) throw std::runtime_error("no gunship");
    f.step(2);
    game::Gun* gun = player->get_component<game::GunHanddle>()->CurrentGun();
    if (!gun) throw std::runtime_error("the gunship holds no gun");
    return {gun->ClipSize, gun->gun_damage, gun->zoom_threshold};
  }

  sky_test::WorldFixture f{game::register_game_types};
};

TEST(Upgrades, EveryOfferedUpgradeChangesTheMissionGun) {
  const std::vector<Offer> offers = Shop().offers();
  ASSERT_FALSE(offers.empty());
  for (const Offer& o : offers) {
    SCOPED_TRACE(testing::PrintToString(o));
    const GunValues before = Shop().mission_gun(o.weapon, o.stat, false);
    const GunValues after = Shop().mission_gun(o.weapon, o.stat, true);
    EXPECT_NE(before, after) << "bought, yet the mission gun has " << after;
  }
}

}  // namespace
