/*
 * Fills the table of callbacks through which the engine registers the game's types, applies launch
 * options, collects the run's results and checks the data files. The callbacks hold no state of
 * their own: options go out to static settings, and the summary is read back from static run
 * counters and the saved preferences.
 */
#include "game/game_hooks.h"

#include "engine/app/app.h"
#include "game/ads/ad_networks.h"
#include "game/ads/ads_config.h"
#include "game/common/names.h"
#include "game/common/names_check.h"
#include "game/devtools/autoplay_bot.h"
#include "game/enemies/heli_controller.h"
#include "game/enemies/humvee_controller.h"
#include "game/hud/in_game_gui.h"
#include "game/localisation/word_table_file.h"
#include "game/menus/menu_hooks.h"
#include "game/mission/mission_hooks.h"
#include "game/player/player_damage_controller.h"
#include "game/register_game_types.h"

namespace game {

engine::GameHooks make_game_hooks() {
  engine::GameHooks hooks;
  hooks.register_types = register_game_types;
  hooks.first_scene = "boot";
  hooks.configure = [](engine::App& app) {
    apply_mission_options(app);
    apply_menu_options(app);
    // Written on every configure, so a launch without the option puts -1 here and replaces any
    // earlier value.
    ad_networks::fill_override = app.options().ads_fill.value_or(-1.f);
    ad_networks::self_closing = app.options().headless || app.options().autoplay;
  };
  hooks.fill_summary = [](engine::App& app, engine::RunSummary& summary) {
    // Runs first; the assignments below win over any of the same fields it sets.
    fill_mission_summary(app, summary);
    summary.damage_taken = player_damage_controller::run_damage_taken;
    summary.deaths = player_damage_controller::run_deaths;
    // What this run earned, not the balance: a run may also spend.
    summary.coins = InGameGUI::run_coins_earned;
    // Read from the saved preferences, so unlike the run counters it includes progress from
    // earlier runs; 1 when nothing is saved.
    summary.levels_unlocked = app.prefs().get_int(names::key::levels_unlocked, 1);
    summary.humvees = humvee_controller::run_destroyed;
    summary.helis = heli_controller_1::run_destroyed;
  };
  hooks.after_frame = run_autoplay;
  hooks.check_data = [](const engine::Registry& registry, const std::filesystem::path& data_dir) {
    // The three checks share one list, so a problem in the names does not hide those in the word
    // tables or the ads configuration.
    std::vector<std::string> problems = check_game_names(registry, data_dir);
    for (std::string& p : words::check_tables(data_dir)) problems.push_back(std::move(p));
    for (std::string& p : check_ads_config(data_dir)) problems.push_back(std::move(p));
    return problems;
  };
  return hooks;
}

}  // namespace game
