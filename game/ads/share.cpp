/*
 * Sends the game's invitation to the platform's share function. share_game() starts a routine that
 * turns the screen to portrait, calls CallShare() and turns it back a few frames later;
 * CallShare() is also registered by itself and then shares without turning the screen.
 */
#include "game/ads/share.h"

#include "engine/core/world.h"
#include "engine/platform/platform_system.h"
#include "game/common/links_statics.h"

namespace game {

void Share::awake() {
  if (engine::find_platform(world())) {
    log("sharePluginClass is not null");
    return;
  }
  log("sharePluginClass is null");
  // Being disabled is the signal other components read; share_game() does its own platform check
  // as well.
  set_enabled(false);
}

std::string Share::share_text() {
  return "Try this game as a challenge " + links_statics::rate_us_link;
}

void Share::share_game() {
  if (!engine::find_platform(world())) return;
  start_routine(go_to_portrait(), routine_name);
}

engine::Routine Share::go_to_portrait() {
  co_await engine::next_frame();
  engine::Platform* p = engine::find_platform(world());
  if (!p) co_return;
  p->set_orientation(engine::ScreenOrientation::portrait);
  CallShare();
  // Landscape returns three frames after the share call. The wait counts frames, so its length in
  // seconds depends on the frame rate.
  for (int i = 0; i < 3; ++i) co_await engine::next_frame();
  p->set_orientation(engine::ScreenOrientation::landscape_left);
}

void Share::CallShare() {
  engine::Platform* p = engine::find_platform(world());
  if (!p) return;
  log("share call start");
  // The sheet takes one text; the title and subject lead it.
  p->share(std::string(game_title) + "\nReal awesome game\n" + share_text());
  log("share call end");
}

void Share::on_destroy() {
  stop_routine(routine_name);
}

void Share::describe(engine::TypeInfo<Share>& t) {
  t.field("title", &Share::title)
      .field("content", &Share::content)
      .operation("share_game", &Share::share_game)
      .operation("CallShare", &Share::CallShare);
}

}  // namespace game
