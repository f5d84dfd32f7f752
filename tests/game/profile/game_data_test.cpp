/*
 * Checks how the weapon selection and its per-weapon levels travel between the preference store
 * and `game_data`, and how `get_Instance` settles on one instance. Levels are stored under keys
 * built from the weapon number; getters read them for the current selection, and `setvalues`
 * copies them into fields. The singleton tests cover a world with no instance, one, and several.
 */
#include "game/profile/game_data.h"

#include <gtest/gtest.h>

#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// Registers just the profile types on top of the engine's, and installs no frame-loop systems.
struct ProfileWorld : sky_test::WorldFixture {
  ProfileWorld() : sky_test::WorldFixture([](engine::Registry& r) { game::register_profile_types(r); }) {}
};

// Nothing is stored beforehand: asking for the weapon leaves a selection key behind, and levels
// without a key come out as 1.
TEST(GameData, FreshInstallSelectsWeaponZeroAtLevelOne) {
  ProfileWorld f;
  game::game_data* d = game::game_data::get_Instance(f.world);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->get_ist_weapon_no(), 0);
  EXPECT_TRUE(f.prefs.has_key("weapon_sel_1"));
  d->setvalues();
  EXPECT_EQ(d->ist_clip_size, 1);
  EXPECT_EQ(d->ist_damage, 1);
  EXPECT_EQ(d->zoom, 1);
  EXPECT_EQ(d->ist_stability, 1);
}

TEST(GameData, GettersFollowTheLatestSelection) {
  ProfileWorld f;
  game::game_data* d = game::game_data::get_Instance(f.world);
  // Only weapon 3 gets a stored level, so switching to weapon 2 must drop the answer from 2 to the
  // default 1.
  f.prefs.set_int("weapon_3_damage", 2);
  d->set_ist_weapon_no(3);
  EXPECT_EQ(f.prefs.get_int("weapon_sel_1"), 3);
  EXPECT_EQ(d->get_ist_damage(), 2);
  d->set_ist_weapon_no(2);
  EXPECT_EQ(d->get_ist_damage(), 1);
}

// Each field from its own key of the selected weapon: a distinct level per key, so a field read from
// another statistic's key (the mission's zoom from the stability row, say) shows as a wrong number.
TEST(GameData, SetvaluesFillsEachFieldFromItsOwnKey) {
  ProfileWorld f;
  game::game_data* d = game::game_data::get_Instance(f.world);
  f.prefs.set_int("weapon_2_clipsize", 2);
  f.prefs.set_int("weapon_2_damage", 3);
  f.prefs.set_int("weapon_2_zoom", 4);
  f.prefs.set_int("weapon_2_stability", 5);
  // A decoy on a weapon that is not selected: a 6 in `zoom` would mean the wrong weapon's row was
  // read.
  f.prefs.set_int("weapon_1_zoom", 6);
  d->set_ist_weapon_no(2);
  d->zoom = d->ist_stability = 0;  // whatever an earlier hand-off left there
  d->setvalues();
  EXPECT_EQ(d->ist_clip_size, 2);
  EXPECT_EQ(d->ist_damage, 3);
  EXPECT_EQ(d->zoom, 4);
  EXPECT_EQ(d->ist_stability, 5);
}

TEST(Singleton, MadeInstanceSurvivesAndIsReturnedAgain) {
  ProfileWorld f;
  game::game_data* a = game::game_data::get_Instance(f.world);
  EXPECT_TRUE(a->game_object().keep_alive());
  EXPECT_EQ(a->game_object().name(), "game_data");
  EXPECT_EQ(game::game_data::get_Instance(f.world), a);
}

// Unlike an instance that `get_Instance` makes itself, an adopted one is not marked to be kept
// alive.
TEST(Singleton, OneSceneInstanceIsAdoptedAndRenamed) {
  ProfileWorld f;
  auto& placed = f.world.add_component<game::game_data>(f.object("stats"));
  EXPECT_EQ(game::game_data::get_Instance(f.world), &placed);
  EXPECT_EQ(placed.game_object().name(), "game_data");
  EXPECT_FALSE(placed.game_object().keep_alive());
}

TEST(Singleton, DuplicatesAreDestroyedAndReplacedByOneSurvivor) {
  ProfileWorld f;
  // References are held rather than pointers so that `alive()` can still be asked once the objects
  // are gone.
  engine::ObjectRef first = f.object("a"), second = f.object("b");
  f.world.add_component<game::game_data>(*first);
  f.world.add_component<game::game_data>(*second);
  game::game_data* made = game::game_data::get_Instance(f.world);
  EXPECT_TRUE(f.logged("You have more than one game_data in the scene. You only need 1, it's a singleton!"));
  // Destruction is checked after a frame has run, not straight after the call.
  f.step();
  EXPECT_FALSE(first.alive());
  EXPECT_FALSE(second.alive());
  ASSERT_EQ(f.world.find_objects_of_type<game::game_data>().size(), 1u);
  EXPECT_EQ(f.world.find_objects_of_type<game::game_data>()[0], made);
  EXPECT_TRUE(made->game_object().keep_alive());
  EXPECT_EQ(game::game_data::get_Instance(f.world), made);
}

}  // namespace
