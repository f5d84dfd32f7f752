/*
 * Fills a bar over a stored time and then starts the boot component. on_enable empties the bar and
 * reads the duration, and update adds frame time until the duration is passed, then clears canRun
 * so that now_start runs once per enabling.
 */
#include "game/menus/fake_loading.h"

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/menus/preloadingscene.h"

namespace game {

void fake_loading::on_enable() {
  menu_ui::make_filled(buttonToLoad);
  menu_ui::set_fill(buttonToLoad, 0);
  canRun = true;
  originalTime = world().prefs().get_float(names::key::fake_loading_time_factor);
  timeToLoad = 0;
}

void fake_loading::update() {
  if (!canRun) return;
  timeToLoad += world().delta_time();
  // A duration of zero would mean dividing by zero, so the bar is drawn full instead; 1 second out
  // of 4 gives 0.25.
  menu_ui::set_fill(buttonToLoad, originalTime > 0 ? timeToLoad / originalTime : 1.f);
  if (timeToLoad > originalTime) {
    canRun = false;
    if (preloadingscene* boot = preloadingscene_script.get()) boot->now_start();
  }
}

void fake_loading::describe(engine::TypeInfo<fake_loading>& t) {
  t.field("timeToLoad", &fake_loading::timeToLoad)
      .field("buttonToLoad", &fake_loading::buttonToLoad)
      .field("canRun", &fake_loading::canRun)
      .field("originalTime", &fake_loading::originalTime)
      .field("preloadingscene_script", &fake_loading::preloadingscene_script);
}

}  // namespace game
