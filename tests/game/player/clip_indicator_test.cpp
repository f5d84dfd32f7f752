// The gunship's clip indicator, from its template: the icons follow the rounds left in the magazine of
// whichever weapon is in hand.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "engine/core/world.h"
#include "game/mission/game_manager.h"
#include "game/player/clip_size_manager.h"
#include "game/player/gun.h"
#include "game/player/gun_handdle.h"
#include "game/register_game_types.h"
#include "tests/game/player/gun_rig.h"
#include "tests/support/world_fixture.h"

namespace {

struct ClipCase {
  const char* name;
  int weapon;  // as the menu numbers them: 1 rifle, 2 sniper rifle, 3 rocket launcher
  int clip_level;
  int shots;
  int icons_lit;
};

void PrintTo(const ClipCase& c, std::ostream* os) {
  *os << c.name << " after " << c.shots << " shots";
}

class ClipIndicator : public ::testing::TestWithParam<ClipCase> {
 protected:
  sky_test::WorldFixture f{game::register_game_types};
  engine::World& w = f.world;
  game::GunHanddle* hand = nullptr;
  game::clip_size_manager* indicator = nullptr;

  ClipIndicator() {
    f.install_systems();
    game::GameManager::level_no = 3;
  }

  game::Gun& load(const ClipCase& c) {
    w.prefs().set_int("weapon_sel_1", c.weapon);
    w.prefs().set_int("weapon_" + std::to_string(c.weapon) + "_clipsize", c.clip_level);
    w.prefs().set_int("rocket_count", 0);  // the launcher's one rocket, no reload
    hand = &game_test::gunship(w, [this](int n) { f.step(n); }, {0, 30, 0});
    indicator = w.find_object_of_type<game::clip_size_manager>();
    if (!indicator) throw std::runtime_error("the gunship has no clip indicator");
    game::Gun* gun = hand->CurrentGun();
    return *gun;
  }

  // Each shot as soon as the gun allows it, then until any bolt or cooldown is over.
  void fire(game::Gun& gun, int shots) {
    auto ready = [&] {
      return gun.gunState == game::Gun::kReady && gun.AmmoIn > 0 &&
             w.time().time > gun.timefire + gun.FireRate;
    };
    for (int i = 0; i < shots; ++i) {
      for (int n = 0; n < 600 && !ready(); ++n) f.step();
      hand->Shoot();
      f.step();
    }
    for (int n = 0; n < 600 && (gun.gunState == game::Gun::kBolt || gun.gunState == game::Gun::kCooldown);
         ++n)
      f.step();
  }

  int lit() const {
    int n = 0;
    for (const engine::ObjectRef& icon : indicator->bullets) n += icon.get() && icon.get()->active_self();
    return n;
  }
};

TEST_P(ClipIndicator, IconsShowTheRoundsLeftInTheMagazine) {
  const ClipCase& c = GetParam();
  game::Gun& gun = load(c);
  fire(gun, c.shots);
  EXPECT_EQ(lit(), c.icons_lit);
}

// Ten icons. The rifle's magazine at clip level 1 is 61 rounds (shown in proportion, a last round still
// lit); the sniper rifle at clip level 2 holds 2 ready and 2 bolt cycles of 2 (one icon a round); the
// launcher holds its one rocket.
INSTANTIATE_TEST_SUITE_P(Weapons, ClipIndicator,
                         ::testing::Values(ClipCase{"rifle", 1, 1, 0, 10}, ClipCase{"rifle", 1, 1, 7, 9},
                                           ClipCase{"rifle", 1, 1, 60, 1}, ClipCase{"rifle", 1, 1, 61, 0},
                                           ClipCase{"sniper", 2, 2, 0, 6}, ClipCase{"sniper", 2, 2, 1, 5},
                                           ClipCase{"sniper", 2, 2, 3, 3}, ClipCase{"sniper", 2, 2, 6, 0},
                                           ClipCase{"launcher", 3, 1, 0, 1},
                                           ClipCase{"launcher", 3, 1, 1, 0}));

}  // namespace
