/*
 * Boots the game in two steps. awake chooses the release or testing values and moves the ad object
 * and the date checker out of the scene; start then fills in missing preferences, begins loading
 * main_menu in the background and shows either the consent dialog or the loading panel. The loaded
 * scene is held back until now_start releases it. default_coins has to be settled in awake,
 * because start writes it into a new profile.
 */
#include "game/menus/preloadingscene.h"

#include <nlohmann/json.hpp>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/common/pref_defaults.h"
#include "game/common/ui_access.h"
#include "game/menus/main_menu_1.h"

namespace game {

void preloadingscene::awake() {
  if (development_build) {
    MakeTestingModeEnable();
    return;
  }
  // Written on every release boot, not only when the key is missing, so that a 1 stored by a
  // testing run does not stay in the profile.
  world().prefs().set_int(names::key::fps_text, 0);
  default_coins = 10;
  can_ignore_country = false;
  detach_survivors();
}

void preloadingscene::MakeTestingModeEnable() {
  can_ignore_country = true;
  world().prefs().set_int(names::key::fps_text, 1);
  if (ads_obj && !doNotReplaceTestingIds) reconfigure_ads();
  if (date_checker && !doNotAlterDateChecker) relax_date_checker();
  // This only seeds a profile without a coin total; set_player_prefs leaves an existing total as
  // it is.
  default_coins = doNotIncreaseCoins ? 20 : 999999;
  detach_survivors();
}

// Dereferences ads_obj without a test of its own, so the caller must check it first, as
// MakeTestingModeEnable does.
void preloadingscene::reconfigure_ads() {
  engine::GameObject& ads = *ads_obj;
  set_field(&ads, names::type::NimboAdsExample, "enableTestMode", true);
  set_field(&ads, names::type::Fb_Banner, "fb_banner_id", test_banner_id);
  set_field(&ads, names::type::FB_Ads_Calling, "fb_ins_id", test_interstitial_id);
  set_field(&ads, names::type::FB_Ads_Calling, "fb_fill_id", test_fill_id);
}

void preloadingscene::relax_date_checker() {
  set_field(date_checker.get(), names::type::read_date, "expected_year", 2010);
  set_field(date_checker.get(), names::type::read_date_starter, "expected_year", 2010);
}

void preloadingscene::detach_survivors() {
  engine::GameObject* checker = date_checker.get();
  engine::GameObject* ads = ads_obj.get();
  // Both or nothing: if either object is missing, neither is detached and their holder stays.
  if (!checker || !ads) {
    log("boot: the ad object and the date checker are both needed to keep them alive");
    return;
  }
  // Read before the checker is unparented, because afterwards its transform no longer leads to the
  // holder.
  engine::Transform* holder = checker->transform().parent();
  checker->transform().set_parent(nullptr);
  ads->transform().set_parent(nullptr);
  // Both must outlive every scene; the ad object's own keep-alive component may also claim it.
  world().keep_alive(*checker);
  world().keep_alive(*ads);
  // Destroyed last, once the checker and the ad object have left the hierarchy, so neither goes
  // down with it. A checker that was already at the root has no holder to remove.
  if (holder) world().destroy(holder->game_object());
}

void preloadingscene::start() {
  set_player_prefs();
  asyncOperation = world().scenes().load_async("main_menu");
  // Without this the main menu could take over as soon as it is loaded, before consent is
  // answered.
  asyncOperation->allow_scene_activation = false;
  main_menu_1::ignore_country = can_ignore_country;
  // set_player_prefs stores 1 for a new profile and yes_consent turns it into 2, so the dialog
  // returns on each boot until consent is given.
  if (world().prefs().get_int(names::key::consent_taken_or_not) == 1) {
    menu_ui::show(dialog, true);
  } else {
    menu_ui::show(dialog, false);
    start_loading();
  }
}

// Fills only the keys that are absent, so a returning player keeps coins, items and the consent
// answer. It must run before start reads the consent key.
void preloadingscene::set_player_prefs() {
  engine::PrefStore& p = world().prefs();
  set_string_if_missing(p, names::key::which_country, "");
  set_int_if_missing(p, names::key::consent_taken_or_not, 1);
  set_float_if_missing(p, names::key::fake_loading_time_factor, 6.0f);
  set_int_if_missing(p, names::key::total_coins, default_coins);
  set_int_if_missing(p, names::key::fps_text, 0);
  set_int_if_missing(p, names::key::air_strike_count, 4);
  set_int_if_missing(p, names::key::medic_pack_count, 2);
  set_int_if_missing(p, names::key::rocket_count, 1);
  set_int_if_missing(p, names::key::grenade_count, 2);
  set_int_if_missing(p, names::key::rate_us_pressed, 0);
}

void preloadingscene::yes_consent(int) {
  world().prefs().set_int(names::key::consent_taken_or_not, 2);
  menu_ui::show(dialog, false);
  start_loading();
}

void preloadingscene::start_loading() {
  menu_ui::show(loading_panel, true);
}

// Does nothing when no load has been started yet.
void preloadingscene::now_start() {
  if (asyncOperation) asyncOperation->allow_scene_activation = true;
}

void preloadingscene::describe(engine::TypeInfo<preloadingscene>& t) {
  t.field("doNotIncreaseCoins", &preloadingscene::doNotIncreaseCoins)
      .field("doNotReplaceTestingIds", &preloadingscene::doNotReplaceTestingIds)
      .field("doNotAlterDateChecker", &preloadingscene::doNotAlterDateChecker)
      .field("can_ignore_country", &preloadingscene::can_ignore_country)
      .field("loading_panel", &preloadingscene::loading_panel)
      .field("dialog", &preloadingscene::dialog)
      .field("ads_obj", &preloadingscene::ads_obj)
      .field("date_checker", &preloadingscene::date_checker)
      .field("default_coins", &preloadingscene::default_coins)
      .field("test_banner_id", &preloadingscene::test_banner_id)
      .field("test_interstitial_id", &preloadingscene::test_interstitial_id)
      .field("test_fill_id", &preloadingscene::test_fill_id)
      .operation("MakeTestingModeEnable", &preloadingscene::MakeTestingModeEnable)
      .operation("set_player_prefs", &preloadingscene::set_player_prefs)
      .operation("yes_consent", &preloadingscene::yes_consent)
      .operation("start_loading", &preloadingscene::start_loading)
      .operation("now_start", &preloadingscene::now_start);
}

}  // namespace game
