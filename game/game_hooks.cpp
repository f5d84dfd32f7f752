#include "game/game_hooks.h"

#include "game/devtools/autoplay_bot.h"
#include "game/menus/menu_hooks.h"
#include "game/mission/mission_hooks.h"
#include "game/register_game_types.h"

namespace game {

engine::GameHooks make_game_hooks() {
  engine::GameHooks hooks;
  hooks.register_types = register_game_types;
  hooks.first_scene = "boot";
  hooks.configure = [](engine::App& app) {
    apply_mission_options(app);
    apply_menu_options(app);
  };
  hooks.fill_summary = fill_mission_summary;
  hooks.after_frame = run_autoplay;
  return hooks;
}

}  // namespace game
