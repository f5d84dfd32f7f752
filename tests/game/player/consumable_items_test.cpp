// The in-mission item keeper: first-run counts, spending from the HUD's buttons, each spend written to
// the profile at once (it survives the process being killed), and the effects each item sets off.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "engine/ui/widgets/graphics.h"
#include "game/hud/in_game_gui.h"
#include "game/player/store_item_controller.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// Stands in for the player's health and grenade thrower.
struct PlayerEars : engine::Component {
  // Counts the calls, so a test can tell one use from two or from none.
  int medic_kits = 0, grenades = 0;
  void use_medic_kit() { ++medic_kits; }
  void ThrowingGrenade() { ++grenades; }
  static void describe(engine::TypeInfo<PlayerEars>& t) {
    t.operation("use_medic_kit", &PlayerEars::use_medic_kit)
        .operation("ThrowingGrenade", &PlayerEars::ThrowingGrenade);
  }
};

// The game's own types plus the listener, which must be registered before the world can add it as
// a component.
void register_item_types(engine::Registry& r) {
  game::register_game_types(r);
  r.add<PlayerEars>("PlayerEars");
}

// A HUD, a player and the item keeper wired together through their tags. Tests set the profile
// first and then call build, because the keeper reads the counts when it starts.
struct ItemsWorld : sky_test::WorldFixture {
  game::InGameGUI* gui = nullptr;
  PlayerEars* player = nullptr;
  engine::GameObject* player_obj = nullptr;
  game::store_item_controller* items = nullptr;
  engine::GameObject* grenade_text = nullptr;

  ItemsWorld() : sky_test::WorldFixture(register_item_types) {}

  // Builds the HUD, the player and the item keeper with the profile as it stands.
  void build(bool with_player = true) {
    // The HUD comes before the keeper, which refreshes the HUD's totals at its start.
    engine::GameObject& h = world.create_object("hud");
    h.set_tag("ingamegui");
    gui = &world.add_component<game::InGameGUI>(h);
    grenade_text = &world.create_object("grenade_count");
    world.add_component<engine::Text>(*grenade_text);
    gui->grenade_count = *grenade_text;
    // Without a player the pointers player and player_obj stay null, so such a test must not use
    // them.
    if (with_player) {
      player_obj = &world.create_object("player");
      player_obj->set_tag("Player");
      player_obj->transform().set_position({0, 35, -78});
      player = &world.add_component<PlayerEars>(*player_obj);
    }
    engine::GameObject& s = world.create_object("store_item_controller");
    s.set_tag("store_item_controller");
    items = &world.add_component<game::store_item_controller>(s);
    // Runs the keeper's start, which writes the missing counts and refreshes the HUD.
    step();
  }
  // Writes through world.prefs() and not the fixture's own store, so it also works after a test
  // has swapped the profile with set_prefs. Call it before build, or the start will already have
  // filled in first-run values.
  void counts(int air, int medic, int shield, int rocket, int grenade) {
    engine::PrefStore& prefs = world.prefs();
    prefs.set_int("air_strike_count", air);
    prefs.set_int("medic_pack_count", medic);
    prefs.set_int("shield_count", shield);
    prefs.set_int("rocket_count", rocket);
    prefs.set_int("grenade_count", grenade);
  }
};

TEST(StoreItemController, WritesMissingFirstRunCountsAndKeepsTheRest) {
  ItemsWorld f;
  f.prefs.set_int("grenade_count", 7);
  f.build();
  // Reading with -1 as the default tells a stored 0 from a key that was never written.
  EXPECT_EQ(f.prefs.get_int("air_strike_count", -1), 1);
  EXPECT_EQ(f.prefs.get_int("medic_pack_count", -1), 1);
  EXPECT_EQ(f.prefs.get_int("shield_count", -1), 0);
  EXPECT_EQ(f.prefs.get_int("rocket_count", -1), 0);
  EXPECT_EQ(f.prefs.get_int("grenade_count", -1), 7);
  EXPECT_EQ(f.gui->total_grenade_packs, 7) << "the HUD is refreshed at start";
  EXPECT_EQ(f.grenade_text->get_component<engine::Text>()->text, "7");
}

TEST(StoreItemController, GrenadeButtonSpendsOneAndThrowsOrWithNoneOpensNothingButTheStore) {
  ItemsWorld f;
  f.counts(0, 0, 0, 0, 1);
  f.build();
  f.gui->grenade_pressed();
  f.step();
  EXPECT_EQ(f.player->grenades, 1);
  EXPECT_EQ(f.prefs.get_int("grenade_count"), 0) << "written at once";
  EXPECT_EQ(f.gui->total_grenade_packs, 0);
  // The stock is now 0, so a second press must leave both the throw count and the profile as they
  // are.
  f.gui->grenade_pressed();
  f.items->consume_grenade();  // even asked directly, an empty stock throws nothing
  f.step();
  EXPECT_EQ(f.player->grenades, 1);
  EXPECT_EQ(f.prefs.get_int("grenade_count"), 0);
}

TEST(StoreItemController, MedicKitIsSpentEvenAtFullHealthAndARevivePaysNothing) {
  ItemsWorld f;
  f.counts(0, 2, 0, 0, 0);
  f.build();
  f.gui->medi_kit_pressed();
  f.step();
  EXPECT_EQ(f.player->medic_kits, 1);
  EXPECT_EQ(f.prefs.get_int("medic_pack_count"), 1);
  // Goes through the same healing call on the player, which is why the count rises to 2, but takes
  // nothing from the stock.
  f.items->respwan_player();
  EXPECT_EQ(f.player->medic_kits, 2) << "a revive heals";
  EXPECT_EQ(f.prefs.get_int("medic_pack_count"), 1) << "without spending a kit";
}

// An item is paid for only when there is someone to use it: with no player, both stocks keep their
// 2 and 3.
TEST(StoreItemController, WithoutAPlayerNoKitIsSpent) {
  ItemsWorld f;
  f.counts(0, 2, 0, 3, 0);
  f.build(false);
  f.items->use_medic_kit();
  f.items->consume_rocket();
  EXPECT_EQ(f.prefs.get_int("medic_pack_count"), 2);
  EXPECT_EQ(f.prefs.get_int("rocket_count"), 3);
}

TEST(StoreItemController, AirStrikeSendsTheJetFromBesideThePlayerAndSpendsOne) {
  ItemsWorld f;
  f.counts(2, 0, 4, 0, 0);
  engine::GameObject& jet = f.world.create_object("jet_template");
  // The template stays inactive and is only copied; the copy keeps its name, which is how the
  // search below finds it.
  jet.set_active(false);
  f.build();
  f.items->jet = &jet;
  f.gui->air_strike_pressed();
  EXPECT_EQ(f.prefs.get_int("air_strike_count"), 1);
  EXPECT_EQ(f.gui->total_air_strikes, 1);
  // Collects root objects with the template's name, leaving out the template itself. Exactly one
  // may exist, so a press cannot launch two jets.
  std::vector<engine::GameObject*> jets;
  for (engine::GameObject* r : f.world.roots())
    if (r->name() == "jet_template" && r != &jet) jets.push_back(r);
  ASSERT_EQ(jets.size(), 1u);
  // The player's position as set in build; the two must be changed together.
  const engine::vec3 aim{0, 35, -78};
  EXPECT_EQ(jets[0]->transform().position(), aim + game::store_item_controller::kJetOffset);
  // The jet starts at the player's position plus the offset, so the reversed offset is the
  // direction back to the player. Its nose must point there to within a tenth of a degree.
  EXPECT_LT(
      engine::angle(jets[0]->transform().forward(), glm::normalize(-game::store_item_controller::kJetOffset)),
      0.1f);
  EXPECT_EQ(f.prefs.get_int("shield_count"), 4) << "shields are never spent";
  EXPECT_EQ(f.gui->total_shields, 4);
}

// A forked child spends the items and kills itself; the parent then opens the same profile and
// reads what reached the disk.
TEST(StoreItemController, ASpentItemSurvivesTheProcessBeingKilled) {
  // The process id keeps test runs at the same time apart. The path is made before the fork, so
  // parent and child share it.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("sky-items-" + std::to_string(getpid()));
  // Clears what an earlier, interrupted run with the same id may have left, which would otherwise
  // change the starting counts.
  std::filesystem::remove_all(dir);
  const std::filesystem::path profile = dir / "profile.sqlite";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child spends a grenade and a medic kit and is killed with no chance to close the profile.
    engine::Log log;
    auto store = engine::SqlitePrefStore::open(profile, log);
    // The child leaves through _exit and never returns into GoogleTest, which would run the
    // remaining tests a second time. Code 3 shows up in the parent's message as a failed open.
    if (!store) _exit(3);
    ItemsWorld f;
    // Swapped in before the counts are written, so both the setup and the spending go to the file.
    f.world.set_prefs(store.get());
    f.counts(0, 3, 0, 0, 2);
    f.build();
    f.gui->grenade_pressed();
    f.gui->medi_kit_pressed();
    f.step();
    // SIGKILL cannot be caught, so no destructor runs and nothing held back in memory gets
    // written. The _exit after it matters only if raise fails.
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  // Waits for the child's end before the file is opened, so the two never use the profile at once.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child that failed an earlier step exits normally instead, and the counts below would then
  // prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  engine::Log log;
  auto store = engine::SqlitePrefStore::open(profile, log);
  ASSERT_TRUE(store);
  // One spent of each: 2 grenades leave 1 and 3 medic kits leave 2. A default of -1 would reveal a
  // lost key.
  EXPECT_EQ(store->get_int("grenade_count", -1), 1);
  EXPECT_EQ(store->get_int("medic_pack_count", -1), 2);
  // Closes the profile before its directory is deleted.
  store.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
