/*
 * Runs the loading screen on two tracks: update cycles the caption, while a routine loads the
 * scene in the background and moves the bars and the percentage. The new scene is held back until
 * progress has rested at 0.9 for a short count of frames. Setting loaded then stops the caption
 * changes and lets the routine finish. A load that fails is replaced by a fallback scene inside
 * the same loop.
 */
#include "game/menus/loading_text.h"

#include <algorithm>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "game/common/menu_ui.h"

namespace game {

void loading_text::on_enable() {
  loaded = false;
  menu_ui::show_all(objs, false);
}

void loading_text::update() {
  // The caption moves on at every eighth update; from changer 0 the first change shows one dot,
  // then two, then three.
  if (++looper < 8) return;
  ++changer;
  looper = 0;
  if (loaded) return;
  static const char* const captions[] = {"LOADING ...", "LOADING .", "LOADING .."};
  menu_ui::set_text(loading_string, captions[changer % 3]);
}

void loading_text::start_loading(std::string scene) {
  start_routine(load(std::move(scene)), "load");
}

void loading_text::start_loading_loaded() {
  start_loading(world().scenes().active_scene());
}

void loading_text::fill_bars(float amount) {
  menu_ui::set_fill(loading_bar, amount);
  menu_ui::set_fill(loading_bar_bg, amount);
}

// The chain is finite: a level falls back to main_menu, main_menu to boot, and boot to an empty
// name that ends the routine.
std::string loading_text::fallback_for(const std::string& scene) {
  if (scene == "boot") return {};
  return scene == "main_menu" ? "boot" : "main_menu";
}

engine::Routine loading_text::load(std::string scene) {
  co_await engine::next_frame();
  std::shared_ptr<engine::AsyncSceneLoad> op = world().scenes().load_async(scene);
  op->allow_scene_activation = false;
  for (;;) {
    // A scene that cannot be read would leave this screen up for good: fall back to the menu (or to
    // the boot scene when the menu itself is broken) so the player is never stranded.
    if (op->is_done() && op->failed()) {
      const std::string back = fallback_for(op->scene());
      if (back.empty()) {
        log("scene " + op->scene() + " could not be loaded; nothing left to fall back to");
        co_return;
      }
      log("scene " + op->scene() + " could not be loaded; going back to " + back);
      // The fallback scene gets its own full hold at 99%.
      counter = 0;
      op = world().scenes().load_async(back);
      op->allow_scene_activation = false;
      co_await engine::next_frame();
      continue;
    }
    if (op->is_done() || loaded) break;
    const float r = op->progress();
    fill_bars(r);
    // Progress of 0.45 shows as 50%, since 0.9 counts as the full load while activation is
    // withheld.
    const int percent = int(100.f * std::clamp(r / 0.9f, 0.f, 1.f));
    if (r == 0.9f) {
      // Counter values 0 to 14 give the 15 held frames; the next one shows DONE and releases the
      // scene.
      if (counter > 14) {
        loaded = true;
        menu_ui::set_text(percentage_loaded, "DONE");
        fill_bars(1);
        op->allow_scene_activation = true;
      } else {
        fill_bars(0.98f);
        ++counter;
        menu_ui::set_text(percentage_loaded, "99%");
      }
    } else {
      menu_ui::set_text(percentage_loaded, std::to_string(percent) + "%");
    }
    co_await engine::next_frame();
  }
}

void loading_text::describe(engine::TypeInfo<loading_text>& t) {
  t.field("loading_string", &loading_text::loading_string)
      .field("objs", &loading_text::objs)
      .field("percentage_loaded", &loading_text::percentage_loaded)
      .field("loading_bar", &loading_text::loading_bar)
      .field("loading_bar_bg", &loading_text::loading_bar_bg)
      .field("changer", &loading_text::changer)
      .field("looper", &loading_text::looper)
      .field("loaded", &loading_text::loaded)
      .field("counter", &loading_text::counter)
      .operation("start_loading", &loading_text::start_loading)
      .operation("start_loading_loaded", &loading_text::start_loading_loaded);
}

}  // namespace game
