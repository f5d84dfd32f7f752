// The bot spends items through the HUD's item buttons as a player would: a medic kit when hurt and
// one is owned, a grenade at the group in its sights, an air strike on a group; never a button for
// something it does not own (that would open the store and stop the mission).
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/canvas.h"
#include "game/devtools/autoplay_bot.h"
#include "game/hud/in_game_gui.h"
#include "game/mission/game_manager.h"
#include "game/player/duck_manager.h"
#include "game/player/mouse_look.h"
#include "game/player/store_item_controller.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// Hears what the item keeper asks of the player.
struct PlayerProbe : engine::Component {
  int medic_kits = 0, grenades = 0;
  void use_medic_kit() { ++medic_kits; }
  void ThrowingGrenade() { ++grenades; }
  static void describe(engine::TypeInfo<PlayerProbe>& t) {
    t.operation("use_medic_kit", &PlayerProbe::use_medic_kit)
        .operation("ThrowingGrenade", &PlayerProbe::ThrowingGrenade);
  }
};

void register_bot_item_types(engine::Registry& r) {
  game::register_game_types(r);
  r.add<PlayerProbe>("PlayerProbe");
}

struct BotItems : ::testing::Test {
  sky_test::WorldFixture f{register_bot_item_types};
  engine::World& w = f.world;
  game::InGameGUI* gui = nullptr;
  PlayerProbe* player = nullptr;
  game::DuckManager* ducker = nullptr;
  engine::GameObject* store = nullptr;

  void SetUp() override {
    f.install_systems();
    engine::GameObject& p = w.create_object("player");
    p.set_tag("Player");
    p.transform().set_position({0, 20, -40});
    player = &w.add_component<PlayerProbe>(p);
    engine::GameObject& view = w.create_object("view", &p.transform());
    w.set_tag(view, "MainCamera");
    w.add_component<engine::Camera>(view);
    w.add_component<game::MouseLook>(view);
    // The gunner ducks by lowering the view between two markers in the gunship.
    engine::GameObject& up = w.create_object("duck_up", &p.transform());
    engine::GameObject& down = w.create_object("duck_down", &p.transform());
    down.transform().set_local_position({0, -0.6f, 0});
    ducker = &w.add_component<game::DuckManager>(p);
    ducker->up = up;
    ducker->down = down;
    ducker->view = view;
    engine::GameObject& hud = w.create_object("hud");
    hud.set_tag("ingamegui");
    gui = &w.add_component<game::InGameGUI>(hud);
    store = &w.create_object("store");
    store->set_active(false);
    gui->store_panel = *store;
    engine::GameObject& canvas = w.create_object("canvas");
    w.add_component<engine::Canvas>(canvas);
    for (auto [key, call] : {std::pair{"h", "medi_kit_pressed"}, std::pair{"g", "grenade_pressed"},
                             std::pair{"b", "air_strike_pressed"}, std::pair{"c", "Duck_Pressed"}}) {
      engine::GameObject& btn = w.create_object(call, &canvas.transform());
      w.add_component<engine::RectTransform>(btn);
      auto& b = w.add_component<engine::Button>(btn);
      b.key = key;
      b.on_click.push_back({hud.ref(), call, {}});
    }
  }
  void start(int medic, int air, int grenade) {
    w.prefs().set_int("medic_pack_count", medic);
    w.prefs().set_int("air_strike_count", air);
    w.prefs().set_int("grenade_count", grenade);
    engine::GameObject& keeper = w.create_object("items");
    keeper.set_tag("store_item_controller");
    w.add_component<game::store_item_controller>(keeper);
    game::InGameGUI::Mode = 0;
    w.add_component<game::autoplay_bot>(w.create_object("bot"));
    f.step();
  }
  void soldiers(std::initializer_list<engine::vec3> at) {
    for (engine::vec3 p : at) {
      engine::GameObject& s = w.create_object("soldier");
      s.set_tag("enemy_soldier");
      s.transform().set_position(p);
      auto& body = w.add_component<engine::BoxCollider>(s);
      body.center = {0, 1, 0};
      body.size = {0.6f, 2, 0.6f};
    }
  }
  int count(const char* key) { return w.prefs().get_int(key, -1); }
};

TEST_F(BotItems, UsesAMedicKitWhenHurtAndOneIsOwned) {
  start(1, 0, 0);
  f.run_game_seconds(1);
  EXPECT_EQ(player->medic_kits, 0) << "full health keeps the kit";
  gui->health_changes(70);
  f.run_game_seconds(1);
  EXPECT_EQ(player->medic_kits, 1);
  EXPECT_EQ(count("medic_pack_count"), 0);
  gui->health_changes(80);
  f.run_game_seconds(5);
  EXPECT_EQ(player->medic_kits, 1);
  EXPECT_FALSE(store->active_self()) << "no kit left: the button stays unpressed";
}

TEST_F(BotItems, ThrowsAGrenadeAtAGroupOfThreeInItsSights) {
  start(0, 1, 2);
  soldiers({{0, 0, 20}, {3, 0, 22}, {-4, 0, 19}});
  f.run_game_seconds(2);
  EXPECT_EQ(player->grenades, 1) << "the grenade comes before the air strike";
  EXPECT_EQ(count("grenade_count"), 1);
  EXPECT_EQ(count("air_strike_count"), 1);
}

TEST_F(BotItems, CallsAnAirStrikeOnAGroupWhenItHasNoGrenade) {
  start(0, 1, 0);
  soldiers({{0, 0, 20}, {3, 0, 22}, {-4, 0, 19}});
  f.run_game_seconds(2);
  EXPECT_EQ(count("air_strike_count"), 0);
  EXPECT_FALSE(store->active_self());
}

TEST_F(BotItems, CallsAnAirStrikeOnAVehicleWhenNoRocketIsLeft) {
  // Without a launcher's rocket a humvee takes hundreds of bullets; the jet destroys it at once.
  start(0, 1, 0);
  engine::GameObject& humvee = w.create_object("humvee");
  humvee.set_tag("Enemy");
  humvee.transform().set_position({0, 0, 20});
  w.add_component<engine::BoxCollider>(humvee).size = {2.3f, 1.7f, 4.7f};
  f.run_game_seconds(2);
  EXPECT_EQ(count("air_strike_count"), 0);
  EXPECT_FALSE(store->active_self());
}

TEST_F(BotItems, SparesItemsForSoldiersOutOfAGroup) {
  start(0, 1, 2);
  soldiers({{0, 0, 20}, {3, 0, 22}, {60, 0, 40}});  // two together, one far off
  f.run_game_seconds(4);
  EXPECT_EQ(player->grenades, 0);
  EXPECT_EQ(count("air_strike_count"), 1);
}

TEST_F(BotItems, LeavesSoldiersHiddenForLongToAnAirStrike) {
  start(0, 1, 0);
  soldiers({{0, 0, 20}});
  engine::GameObject& wall = w.create_object("wall");
  wall.transform().set_position({0, 10, -10});
  w.add_component<engine::BoxCollider>(wall).size = {40, 40, 1};
  f.run_game_seconds(4);
  EXPECT_EQ(count("air_strike_count"), 1) << "a soldier out of sight for a moment is waited for";
  f.run_game_seconds(8);
  EXPECT_EQ(count("air_strike_count"), 0);
}

TEST_F(BotItems, LeavesSoldiersTheBulletsDoNotBringDownToAnAirStrike) {
  // In sight but not falling (here the bot has no gun at all): a player calls the jet after a while,
  // and gives it as long again before calling the next; kills coming in keep the jet away.
  start(0, 2, 0);
  soldiers({{0, 0, 20}});
  for (int second = 0; second < 12; ++second) {
    ++game::GameManager::soldier_killed;
    f.run_game_seconds(1);
  }
  EXPECT_EQ(count("air_strike_count"), 2) << "soldiers are falling";
  f.run_game_seconds(9);
  EXPECT_EQ(count("air_strike_count"), 1);
  f.run_game_seconds(6);
  EXPECT_EQ(count("air_strike_count"), 1) << "the jet gets its time";
  f.run_game_seconds(4);
  EXPECT_EQ(count("air_strike_count"), 0);
}

// Hurt, the gunner stays down in cover while there is no shot to fire (here there is no gun to fire
// at all); unhurt, he stays up.
struct CoverCase {
  const char* what;
  int damage;
  bool soldier;
  bool ducked;
};

class BotCover : public BotItems, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(BotCover, DucksIntoCoverOnlyOnceHurt) {
  const CoverCase& c = GetParam();
  start(0, 0, 0);
  if (c.soldier) soldiers({{0, 0, 20}});
  gui->health_changes(c.damage);
  f.run_game_seconds(2);
  EXPECT_EQ(ducker->in_cover(), c.ducked);
  f.run_game_seconds(2);
  EXPECT_EQ(ducker->in_cover(), c.ducked) << "no bobbing up and down";
}

INSTANTIATE_TEST_SUITE_P(Cases, BotCover,
                         ::testing::Values(CoverCase{"unhurt, a soldier in sight", 0, true, false},
                                           CoverCase{"hurt, nothing in sight", 30, false, true},
                                           CoverCase{"hurt, a soldier in sight, nothing to fire", 30, true,
                                                     true}));

}  // namespace
