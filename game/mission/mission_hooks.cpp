#include "game/mission/mission_hooks.h"

#include "engine/app/app.h"

#include "game/mission/game_manager.h"

namespace game {

void apply_mission_options(engine::App& app) {
  const engine::AppOptions& o = app.options();
  if (o.level) GameManager::level_no = *o.level;
  // Held for this run only: the profile keeps the weapon the player chose in the game.
  if (o.weapon) app.prefs().hold_int("weapon_sel_1", *o.weapon);
}

void fill_mission_summary(engine::App& app, engine::RunSummary& summary) {
  summary.level = GameManager::level_no;
  summary.kills = GameManager::soldier_killed;
  summary.coins = app.prefs().get_int("total_coins");
  if (auto* manager = app.world().find_object_of_type<GameManager>(); manager && manager->game_end_called)
    summary.result = manager->is_game_status ? "win" : "lose";
  else if (manager && manager->is_game_end)
    summary.result = "win";
}

}  // namespace game
