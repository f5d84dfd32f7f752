/*
 * Shows one panel of a strip at a time, advancing a shared static index on each enable and each
 * start.
 */
#include "game/ads/more_games.h"

#include "game/common/menu_ui.h"

namespace game {

void more_games::on_enable() {
  show_next();
}

void more_games::start() {
  show_next();
}

void more_games::show_next() {
  if (games_panels.empty()) {
    log("more_games: no panels to show");
    return;
  }
  // Strips may differ in length: a counter of 5 left by a longer strip restarts a strip of 3 at
  // panel 0.
  if (counter >= int(games_panels.size()) || counter < 0) counter = 0;
  disbable_all_games_panels();
  menu_ui::show(games_panels[size_t(counter)], true);
  ++counter;
}

void more_games::disbable_all_games_panels() {
  menu_ui::show_all(games_panels, false);
}

void more_games::describe(engine::TypeInfo<more_games>& t) {
  t.field("games_panels", &more_games::games_panels)
      .operation("disbable_all_games_panels", &more_games::disbable_all_games_panels);
}

}  // namespace game
