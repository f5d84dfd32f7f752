/*
 * Builds a small boot scene by hand, steps a MenuWorld and checks what the scene leaves in the
 * preferences, which objects are still alive and when the menu may take over. Most tests share one
 * path: preferences are stored first, build_boot wires the scene, and the first step lets the boot
 * component act on both. Anything that should count as left by an earlier run must therefore be
 * written before that step. Objects can die during a step, so tests that look at them afterwards
 * hold refs instead of raw pointers.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "game/menus/fake_loading.h"
#include "game/menus/infinite_object.h"
#include "game/menus/main_menu_1.h"
#include "game/menus/preloadingscene.h"
#include "tests/game/menus/menu_test_support.h"

namespace {

using game::preloadingscene;
using menus_test::MenuWorld;

// Plain pointers into the world that built them, with no ownership. The holder is destroyed in the
// first step, so its pointer must not be followed after that.
struct Boot {
  preloadingscene* boot = nullptr;
  game::fake_loading* bar = nullptr;
  engine::GameObject *dialog = nullptr, *loading = nullptr, *ads = nullptr, *checker = nullptr,
                     *holder = nullptr;
};

// The boot scene's shape: the survivors share one container, the bar waits inside a hidden panel.
Boot build_boot(MenuWorld& w, bool do_not_increase_coins = false) {
  Boot b;
  engine::World& world = w.world;
  // Components are wired between begin_build and end_build. Only the four top-level objects are
  // handed to end_build; ads, date_checker and bar belong to holder or loading_panel as children.
  world.begin_build();
  engine::GameObject& root = world.create_object("boot");
  b.holder = &world.create_object("holder");
  b.ads = &world.create_object("ads", &b.holder->transform());
  b.ads->set_tag("ads_obj");
  world.add_component<game::infinite_object>(*b.ads);
  b.checker = &world.create_object("date_checker", &b.holder->transform());
  b.dialog = &world.create_object("dialog");
  b.loading = &world.create_object("loading_panel");
  b.loading->set_active(false);
  engine::GameObject& bar = world.create_object("bar", &b.loading->transform());
  world.add_component<engine::Image>(bar);
  b.boot = &world.add_component<preloadingscene>(root);
  b.boot->doNotIncreaseCoins = do_not_increase_coins;
  b.boot->dialog = b.dialog;
  b.boot->loading_panel = b.loading;
  b.boot->ads_obj = b.ads;
  b.boot->date_checker = b.checker;
  b.bar = &world.add_component<game::fake_loading>(bar);
  b.bar->buttonToLoad = bar;
  b.bar->preloadingscene_script = b.boot;
  world.end_build({&root, b.holder, b.dialog, b.loading});
  return b;
}

TEST(Boot, ConsentIsAskedOnceAndStoredAsTwo) {
  // Declared outside the block so that the stored answer outlives the first world and can seed the
  // second, which stands for the next start of the game.
  engine::MemoryPrefStore after_first;
  {
    MenuWorld w;
    Boot b = build_boot(w);
    w.step();
    EXPECT_TRUE(b.dialog->active_self());
    EXPECT_FALSE(b.loading->active_self());
    w.world.send_message(b.boot->game_object(), "yes_consent", 0);
    EXPECT_EQ(w.prefs.get_int("consent_taken_or_not"), 2);
    EXPECT_FALSE(b.dialog->active_self());
    EXPECT_TRUE(b.loading->active_self());
    after_first = w.prefs;
  }
  MenuWorld w;
  w.prefs = after_first;
  Boot b = build_boot(w);
  w.step();
  // No consent message is sent in this second run: the stored 2 alone has to skip the dialog and
  // show the loading panel.
  EXPECT_FALSE(b.dialog->active_self());
  EXPECT_TRUE(b.loading->active_self());
}

struct ConfigCase {
  const char* name;
  bool development;
  bool do_not_increase_coins;
  int earlier_fps_text;  // -1: fresh install
  int earlier_coins;
  // The values expected in the preferences after one step.
  int fps_text, coins;
  bool ignore_country;
};

class BootConfig : public testing::TestWithParam<ConfigCase> {};

TEST_P(BootConfig, WritesFrameRateCoinsAndCountryBypass) {
  const ConfigCase& c = GetParam();
  MenuWorld w;
  // With -1 neither key is written, so earlier_coins has no effect in the fresh cases.
  if (c.earlier_fps_text >= 0) {
    w.prefs.set_int("fps_text", c.earlier_fps_text);
    w.prefs.set_int("total_coins", c.earlier_coins);
  }
  // The flag is static and outlives the world, so every case sets it, and does so before the scene
  // is built.
  preloadingscene::development_build = c.development;
  build_boot(w, c.do_not_increase_coins);
  w.step();
  EXPECT_EQ(w.prefs.get_int("fps_text"), c.fps_text);
  EXPECT_EQ(w.prefs.get_int("total_coins"), c.coins);
  EXPECT_EQ(game::main_menu_1::ignore_country, c.ignore_country);
}

// Coins are granted only on a fresh install, while the frame-rate text follows the current build.
// For example, development_on_release_install starts with fps_text 0 and 10 coins: fps_text
// becomes 1 but the coins stay 10, where a fresh development install gets 999999, or 20 with
// doNotIncreaseCoins.
INSTANTIATE_TEST_SUITE_P(
    Builds, BootConfig,
    testing::Values(ConfigCase{"fresh_release", false, false, -1, 0, 0, 10, false},
                    ConfigCase{"fresh_development", true, false, -1, 0, 1, 999999, true},
                    ConfigCase{"fresh_development_few_coins", true, true, -1, 0, 1, 20, true},
                    ConfigCase{"development_on_release_install", true, false, 0, 10, 1, 10, true},
                    ConfigCase{"release_keeps_development_coins", false, false, 1, 999999, 0, 999999, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Boot, FirstRunDefaultsLeaveStoredValuesAlone) {
  MenuWorld w;
  w.prefs.set_int("grenade_count", 7);
  build_boot(w);
  w.step();
  // The stored 7 must survive; the keys below were missing and receive their defaults.
  EXPECT_EQ(w.prefs.get_int("grenade_count"), 7);
  EXPECT_EQ(w.prefs.get_int("air_strike_count"), 4);
  EXPECT_EQ(w.prefs.get_int("medic_pack_count"), 2);
  EXPECT_EQ(w.prefs.get_int("rocket_count"), 1);
  EXPECT_EQ(w.prefs.get_int("rate_us_pressed"), 0);
  EXPECT_FLOAT_EQ(w.prefs.get_float("fake_loading_time_factor"), 6.0f);
  EXPECT_TRUE(w.prefs.has_key("which_country"));
}

TEST(Boot, SurvivorsBecomeTopLevelAndOutliveTheScene) {
  MenuWorld w;
  Boot b = build_boot(w);
  // Taken before the step, because the holder is gone after it and only a ref can still be asked
  // whether its object is alive.
  const engine::ObjectRef ads = b.ads, checker = b.checker, holder = b.holder;
  w.step();
  EXPECT_FALSE(holder.alive());
  ASSERT_TRUE(ads.alive() && checker.alive());
  EXPECT_EQ(ads->transform().parent(), nullptr);
  w.world.unload_scene_objects();
  EXPECT_TRUE(ads.alive());
  EXPECT_TRUE(checker.alive());
  EXPECT_EQ(w.world.find_with_tag("ads_obj"), ads.get());
}

TEST(Boot, ASecondKeepAliveObjectRemovesItself) {
  MenuWorld w;
  engine::GameObject& first = w.world.create_object("first");
  w.world.add_component<game::infinite_object>(first);
  w.step(3);
  engine::GameObject& later = w.world.create_object("later");
  w.world.add_component<engine::Text>(later);
  w.world.add_component<game::infinite_object>(later);
  // The whole object is expected to go, its Text included, so the plain reference must not be used
  // after the step.
  const engine::ObjectRef later_ref = later;
  w.step();
  EXPECT_FALSE(later_ref.alive());
  EXPECT_TRUE(first.keep_alive());
}

struct BarCase {
  float seconds;
  float still_held_at;  // game seconds at which the menu must still be held back (0: skip)
};

class BootBar : public testing::TestWithParam<BarCase> {};

TEST_P(BootBar, ReleasesTheMenuWhenItsTimeHasRun) {
  const BarCase c = GetParam();
  MenuWorld w;
  // Consent already given skips the dialog, so the bar starts running without a message.
  w.prefs.set_int("consent_taken_or_not", 2);
  w.prefs.set_float("fake_loading_time_factor", c.seconds);
  Boot b = build_boot(w);
  const engine::ComponentRef<engine::Image> bar = b.bar->game_object().get_component<engine::Image>();
  const engine::ObjectRef boot = b.boot->game_object();
  w.step();
  // With no time to wait, a background load done within the first frame already swaps in the menu.
  if (!boot.alive()) {
    EXPECT_EQ(c.still_held_at, 0.f);
    EXPECT_TRUE(w.in_scene("menu_marker"));
    return;
  }
  const auto op = b.boot->asyncOperation;
  if (c.still_held_at > 0) {
    // For 6 seconds and a hold at 5.9, this runs on to 5.9 in total, less what the first step
    // used. The bar then reads about 5.9 / 6 = 0.98, and a further 0.15 seconds carries the clock
    // past 6.
    w.run_game_seconds(c.still_held_at - float(w.world.time().time));
    EXPECT_FALSE(op->allow_scene_activation);
    EXPECT_NEAR(bar->fill_amount, c.still_held_at / c.seconds, 0.02f);
    w.run_game_seconds(c.seconds - c.still_held_at + 0.05f);
  }
  EXPECT_TRUE(op->allow_scene_activation);
  // Permission to activate is not the swap itself, so further steps are allowed until the menu's
  // marker appears.
  EXPECT_TRUE(w.step_until([&] { return w.in_scene("menu_marker"); }));
  EXPECT_FALSE(w.in_scene("dialog"));
}

INSTANTIATE_TEST_SUITE_P(Durations, BootBar, testing::Values(BarCase{0.f, 0.f}, BarCase{6.f, 5.9f}));

}  // namespace
