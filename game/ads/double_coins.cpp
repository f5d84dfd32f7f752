/*
 * Drives two buttons that each lead to a rewarded video through an ads_calling component looked up
 * in the world. The coin button decides its visibility ahead of time and tests readiness again at
 * the press, while the revive button tests only at the press. Neither grants anything itself: each
 * passes its own object to show_reward.
 */
#include "game/ads/double_coins.h"

#include "engine/core/world.h"
#include "engine/platform/platform_system.h"
#include "game/ads/ads_calling.h"
#include "game/common/names.h"
#include "game/hud/in_game_gui.h"
#include "game/menus/game_manager1.h"

namespace game {

void double_coins::start() {
  nimbo_ads_script = world().find_object_of_type<ads_calling>();
  check_again_for_ad_avail();
}

void double_coins::check_again_for_ad_avail() {
  const engine::Platform* p = engine::find_platform(world());
  // A world without a platform counts as a phone, so the button still follows ad readiness there.
  const bool phone = !p || p->running() != engine::RunningPlatform::desktop;
  if (!phone) return;  // other platforms leave the button as the scene has it
  // on_enable calls this too and may run before start has filled the reference. Without this
  // lookup the button would be hidden for want of a script.
  if (!nimbo_ads_script) nimbo_ads_script = world().find_object_of_type<ads_calling>();
  game_object().set_active(nimbo_ads_script && nimbo_ads_script->is_reward_avail());
}

void double_coins::double_coins_pressed() {
  if (nimbo_ads_script && nimbo_ads_script->is_reward_avail())
    nimbo_ads_script->show_reward(game_object().ref());
  else if (engine::GameObject* panel = no_video_panel.get())
    panel->set_active(true);
  game_object().set_active(false);
}

void double_coins::describe(engine::TypeInfo<double_coins>& t) {
  t.field("no_video_panel", &double_coins::no_video_panel);
  t.operation("double_coins_pressed", &double_coins::double_coins_pressed)
      .operation("check_again_for_ad_avail", &double_coins::check_again_for_ad_avail);
}

void revive_ads::start() {
  nimbo_ads_script = world().find_object_of_type<ads_calling>();
  engine::GameObject* ads = world().find_with_tag(names::tag::ads_obj);
  ads_obj = ads ? ads->ref() : engine::ObjectRef();
}

void revive_ads::revive_btn_pressed() {
  InGameGUI* gui = world().find_object_of_type<InGameGUI>();
  if (!nimbo_ads_script || !nimbo_ads_script->is_reward_avail()) {
    // No video: the honest "no video" panel, then the loss, instead of a silent wait.
    if (gui) gui->ad_not_available();
    return;
  }
  // Raised before show_reward because the reward callback in nimbo_ads_calling reads it to choose
  // the revive message. It stays after the readiness test so that a refused press leaves no revive
  // pending.
  GameManager1::revive_ads = true;
  nimbo_ads_script->show_reward(game_object().ref());
  game_object().set_active(false);
  if (gui) gui->watch_an_ad();
}

void revive_ads::describe(engine::TypeInfo<revive_ads>& t) {
  t.field("ads_obj", &revive_ads::ads_obj);
  t.operation("revive_btn_pressed", &revive_ads::revive_btn_pressed);
}

}  // namespace game
