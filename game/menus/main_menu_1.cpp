/*
 * Moves the player between menu panels by hiding the one being left and showing the one being
 * entered, and records choices in the preference store and in statics that other classes read. On
 * start, missing preferences are filled in first, then the settings are mirrored and the first
 * panel is chosen. The mission number is static, so it outlives the menu object and tells the
 * level list which mission to draw. The three settings rows share one routine that keeps the
 * store, the mirror and the tick in step.
 */
#include "game/menus/main_menu_1.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/platform/platform_system.h"
#include "engine/prefs/pref_store.h"
#include "game/common/links_statics.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/common/pref_defaults.h"
#include "game/common/shared_statics.h"
#include "game/menus/app_requests.h"
#include "game/menus/game_manager1.h"
#include "game/menus/rate_us_panel.h"
#include "game/mission/game_manager.h"
#include "game/profile/game_data.h"

namespace game {

using menu_ui::show;

namespace {
// The tick shown for a stored sensitivity (0, 1, 2) or volume (0, 0.2, 0.5).
int sensitivity_step(float v) {
  // The stored steps 0, 1 and 2 map to ticks 0, 1 and 2; a value in between takes the higher tick,
  // so 0.5 gives 1 and 1.5 gives 2.
  return v <= 0 ? 0 : v <= 1 ? 1 : 2;
}
int volume_step(float v) {
  // The 0.2f here has to match the middle step that the sound and music handlers store; if that
  // step were raised to 0.3, its button would come back as tick 2 after a restart.
  return v <= 0 ? 0 : v <= 0.2f ? 1 : 2;
}
}  // namespace

void main_menu_1::awake() {
  // The level list's 2D boxes only report overlaps; nothing pulls them, so there is no gravity to clear.
  game_data::is_game_end = false;
}

// The order matters: defaults are stored before anything reads them back, and ads_obj is looked up
// before choose_first_panel, which may already ask for a banner.
void main_menu_1::start() {
  for (auto* row : {&sound_tick, &music_tick, &sensitivity_tick}) menu_ui::show_all(*row, false);
  write_first_run_values();
  show_setting_ticks();
  engine::PrefStore& p = world().prefs();
  // Written only when the key is missing, so a new profile starts with one level open and an
  // existing one keeps its progress.
  set_int_if_missing(p, names::key::levels_unlocked, 1);
  set_int_if_missing(p, names::key::yes_no_rate_us, 1);
  // Unlike the two keys above, this one is overwritten on every start.
  p.set_string(names::key::like_game, "yes");
  levels_unlocked = p.get_int(names::key::levels_unlocked);
  ads_obj = world().find_with_tag(names::tag::ads_obj);
  choose_first_panel();
  if (engine::Platform* device = engine::find_platform(world())) {
    device->set_sleep_timeout(engine::sleep_never);
    device->set_orientation(engine::ScreenOrientation::landscape_left);
  }
  for (engine::GameObject* o : menu_ui::objects_with(world(), names::type::show_values))
    o->send_message(names::msg::show);
  // This also takes down a banner that choose_first_panel has just requested; the delayed call
  // brings it back.
  Hide_Banner();
  invoke(names::msg::Show_Banner, 2);
}

// Keys that already exist keep their values, so running this on every start leaves a returning
// player's choices alone. The defaults 2.0 and 0.5 are the top steps, so a new profile shows the
// third tick in all three rows.
void main_menu_1::write_first_run_values() {
  engine::PrefStore& p = world().prefs();
  set_int_if_missing(p, names::key::consent_taken_or_not, 1);
  set_string_if_missing(p, names::key::which_country, "");
  // The settings mirrors are read back from these right after.
  set_float_if_missing(p, names::key::sensitivity_value, 2.0f);
  set_float_if_missing(p, names::key::sound_value, 0.5f);
  set_float_if_missing(p, names::key::music_value, 0.5f);
}

// Copies the stored settings into the GameManager1 statics first, then derives the ticks from
// those copies. A stored volume of 0.2, for example, becomes step 1 and shows the second tick.
void main_menu_1::show_setting_ticks() {
  engine::PrefStore& p = world().prefs();
  GameManager1::sensitivity_value = p.get_float(names::key::sensitivity_value);
  GameManager1::sound_volume = p.get_float(names::key::sound_value);
  GameManager1::music_volume = p.get_float(names::key::music_value);
  menu_ui::show_only(sensitivity_tick, sensitivity_step(GameManager1::sensitivity_value));
  menu_ui::show_only(sound_tick, volume_step(GameManager1::sound_volume));
  menu_ui::show_only(music_tick, volume_step(GameManager1::music_volume));
}

// The cases are tried in order of priority: a pending request for the level list, then the country
// check, then a language chosen earlier, and last the language panel. Setting ignore_country makes
// the second case fall through to the language key.
void main_menu_1::choose_first_panel() {
  engine::PrefStore& p = world().prefs();
  if (GameManager1::make_weapon_selection) {
    // The request is used up here; left set, it would send every later menu start straight to the
    // level list.
    GameManager1::make_weapon_selection = false;
    show(main_menu_panel, false);
    Hide_Banner();
    Show_Banner();
    show(level_selection_panel, true);
    // A negative mission_no turns into a huge size_t and fails this test too, so a number without
    // a list leaves the mission panel and the lists as they were.
    if (size_t(mission_no) < mission_level_lists.size()) {
      show(mission_selection_panel, false);
      for (size_t i = 0; i < mission_level_lists.size(); ++i)
        show(mission_level_lists[i], int(i) == mission_no);
    }
  } else if (p.get_string(names::key::which_country) == "Pakistan" && !ignore_country) {
    show(languages_panel, false);
    show(main_menu_panel, true);
  } else if (p.has_key(names::key::language_selected)) {
    show(languages_panel, false);
    show(main_menu_panel, true);
  } else {
    // Storing a value right away means the language panel opens by itself only on the first start,
    // even if the player leaves without picking. A pick replaces this 1 with its own id.
    p.set_int(names::key::language_selected, 1);
    show(languages_panel, true);
    show(main_menu_panel, false);
  }
}

void main_menu_1::click() {
  menu_ui::click(world());
}

void main_menu_1::play_btn_presssed() {
  show(main_menu_panel, false);
  show(adv_panel, false);
  show(level_selection_panel, true);
  show(header_panel, true);
  click();
  menu_ui::show_all(anim, false);
}

void main_menu_1::setting_btn_pressed() {
  show(main_menu_panel, false);
  show(setting_menu_panel, true);
  click();
  menu_ui::show_all(anim, false);
}

// The shared way back to the main panel, used when leaving the settings, mission, level and
// language panels.
void main_menu_1::show_main_panel() {
  show(main_menu_panel, true);
  // Leaving the main panel hides the title art; coming back must bring it along.
  menu_ui::show_all(anim, true);
}

void main_menu_1::back_of_setting_pressed() {
  show(setting_menu_panel, false);
  show_main_panel();
  click();
}

void main_menu_1::mission_btn_pressed(int n) {
  // Has to be set before the level panel is shown, because the level list reads mission_no when it
  // is enabled and would otherwise draw the previous mission.
  mission_no = n;
  show(mission_selection_panel, false);
  show(level_selection_panel, true);
  click();
}

void main_menu_1::back_of_mission_pressed() {
  show_main_panel();
  show(adv_panel, true);
  show(mission_selection_panel, false);
  click();
}

void main_menu_1::level_btn_pressed(int n) {
  level_no = n;
  // The static copy can be read without a reference to this menu; the member above belongs to this
  // one object, so both are written together.
  GameManager::level_no = n;
  show(level_selection_panel, false);
  show(Weapon_Selection, true);
  click();
}

// Goes on to weapon selection without touching level_no, so the level picked earlier stays in
// force.
void main_menu_1::play_level_pressed() {
  show(level_selection_panel, false);
  show(Weapon_Selection, true);
  click();
}

void main_menu_1::back_of_level_selection_pressed() {
  show(adv_panel, true);
  show(level_selection_panel, false);
  show_main_panel();
  click();
}

// Store, mirror and tick all come from the same step, so they cannot disagree. For a volume row, n
// = 1 stores 0.2 and shows the second tick, while n = 7 counts as the top step and stores 0.5. The
// steps must also suit sensitivity_step or volume_step, which work out the tick again on the next
// start.
void main_menu_1::pick_setting(std::string_view key, const std::array<float, 3>& steps, float& mirror,
                               const std::vector<engine::ObjectRef>& ticks, int n) {
  const int step = n == 0 ? 0 : n == 1 ? 1 : 2;
  world().prefs().set_float(key, steps[size_t(step)]);
  mirror = steps[size_t(step)];
  menu_ui::show_only(ticks, step);
  click();
}

void main_menu_1::sensitivity_btn_click(int n) {
  pick_setting(names::key::sensitivity_value, {0.f, 1.f, 2.f}, GameManager1::sensitivity_value,
               sensitivity_tick, n);
  // The row and the slider are one setting: the aim reads "sen_value", which never goes below 0.1 (a
  // sensitivity of 0 would freeze the view).
  const float aim = std::clamp(GameManager1::sensitivity_value, 0.1f, 2.0f);
  // Uses the mirror that pick_setting has just updated, so it must come after that call. Button 0
  // leaves 0 in the row's own key but 0.1 here; buttons 1 and 2 give the same value in both.
  world().prefs().set_float(names::key::sen_value, aim);
  MouseLook_statics::sensitivity = aim;
}

void main_menu_1::sound_btn_click(int n) {
  pick_setting(names::key::sound_value, {0.f, 0.2f, 0.5f}, GameManager1::sound_volume, sound_tick, n);
}

void main_menu_1::music_btn_click(int n) {
  pick_setting(names::key::music_value, {0.f, 0.2f, 0.5f}, GameManager1::music_volume, music_tick, n);
}

// Opens the store from whichever listed panel is visible and hands it that panel as the one to
// return to. A panel that sits under an inactive parent counts as hidden, and if none is visible
// the store stays closed.
void main_menu_1::store_open() {
  for (const engine::ObjectRef& panel :
       {main_menu_panel, Weapon_Selection, level_selection_panel, weapon_upgrade_panel, setting_menu_panel}) {
    engine::GameObject* o = panel.get();
    if (!o || !o->active_in_hierarchy()) continue;
    show(store_penel_play, true);
    if (engine::GameObject* store = store_penel_play.get())
      store->send_message(names::msg::set_prev_panel, o);
    o->set_active(false);
  }
}

void main_menu_1::nec_open() {
  show(nec_panel, true);
}

void main_menu_1::exit() {
  show(rate_us_panel, true);
  click();
}

// Once the rate button has been pressed, leaving quits at once; until then the rating panel comes
// up instead.
void main_menu_1::exit_rate() {
  if (world().prefs().get_int(names::key::rate_us_pressed) != 0)
    quit();
  else
    show(rate_us_panel, true);
}

void main_menu_1::show_pop_up() {
  show(rate_us_panel, true);
}

void main_menu_1::yes_or_no(int t) {
  // Any other value is dropped before the panel is hidden or the answer stored.
  if (t != 0 && t != 1) return;
  show(want_to_rate, false);
  // Stored ahead of the branch, so the answer is recorded before a 0 quits the game.
  world().prefs().set_int(names::key::yes_no_rate_us, t);
  if (t == 0)
    quit();
  else
    show(rate_us_panel, true);
}

namespace {
// The links the edition chose (and the promotion server's more-games link) win over the scene's own.
const std::string& chosen(const std::string& edition_link, const std::string& scene_link) {
  // Returns a reference to one of its arguments, so both must outlive the use; the callers pass
  // statics and members, not temporaries.
  return edition_link.empty() ? scene_link : edition_link;
}
}  // namespace

void main_menu_1::rate_us_btn_pressed() {
  // Records the press, not a finished rating: from here on exit_rate quits without asking again.
  world().prefs().set_int(names::key::rate_us_pressed, 1);
  app_requests::open_url(world(), chosen(links_statics::rate_us_link, rate_link));
  click();
}

void main_menu_1::more_game_pressed() {
  app_requests::open_url(world(), chosen(links_statics::more_games_link, more_games_link));
  click();
}

void main_menu_1::open_more_games1() {
  app_requests::open_url(world(), chosen(links_statics::more_games_link1, more_games_link1));
}

void main_menu_1::privacy() {
  app_requests::open_url(world(), chosen(links_statics::privacy_link, privacy_link));
}

void main_menu_1::share_game() {
  // Only the first object found gets the message, so several sharers do not each respond; with
  // none the button does nothing.
  const auto sharers = menu_ui::objects_with(world(), names::type::Share);
  if (!sharers.empty()) sharers.front()->send_message(names::msg::share_game);
}

void main_menu_1::language_change() {
  show(languages_panel, true);
  show(main_menu_panel, false);
  click();
}

void main_menu_1::language_selection_panel(int id) {
  // The mere presence of this key is what keeps the language panel closed on later starts,
  // whatever id it holds.
  world().prefs().set_int(names::key::language_selected, id);
  show(languages_panel, false);
  show_main_panel();
  click();
}

void main_menu_1::Show_Banner() {
  menu_ui::show_banner(ads_obj, "nimbo");
}

void main_menu_1::Hide_Banner() {
  menu_ui::hide_banner(ads_obj);
}

// Fills in the starting stock for keys that are missing: a player with 50 coins keeps 50, a new
// one gets 10. Nothing in start calls this; it is reached through the operation registered below.
void main_menu_1::set_player_prefs() {
  engine::PrefStore& p = world().prefs();
  for (auto [key, v] : {std::pair{names::key::total_coins, 10},
                        {names::key::air_strike_count, 4},
                        {names::key::medic_pack_count, 2},
                        {names::key::rocket_count, 1},
                        {names::key::rate_us_pressed, 0}})
    set_int_if_missing(p, key, v);
}

void main_menu_1::quit() {
  app_requests::quit(world());
}

// Statics survive the menu object, so a fresh session needs them put back by hand; mission_no
// returns to the first mission.
void main_menu_1::reset_statics() {
  ignore_country = false;
  mission_no = 0;
  app_requests::reset_statics();
}

void main_menu_1::describe(engine::TypeInfo<main_menu_1>& t) {
  using m = main_menu_1;
  // The strings are the names these members are known by outside the code, so renaming a member
  // must not change its string by accident. ads_obj is left out because start finds it by tag.
  t.field("languages_panel", &m::languages_panel)
      .field("main_menu_panel", &m::main_menu_panel)
      .field("setting_menu_panel", &m::setting_menu_panel)
      .field("mission_selection_panel", &m::mission_selection_panel)
      .field("level_selection_panel", &m::level_selection_panel)
      .field("Weapon_Selection", &m::Weapon_Selection)
      .field("weapon_upgrade_panel", &m::weapon_upgrade_panel)
      .field("store_penel_play", &m::store_penel_play)
      .field("nec_panel", &m::nec_panel)
      .field("rate_us_panel", &m::rate_us_panel)
      .field("want_to_rate", &m::want_to_rate)
      .field("adv_panel", &m::adv_panel)
      .field("header_panel", &m::header_panel)
      .field("anim", &m::anim)
      .field("sound_tick", &m::sound_tick)
      .field("music_tick", &m::music_tick)
      .field("sensitivity_tick", &m::sensitivity_tick)
      .field("mission_level_lists", &m::mission_level_lists)
      .field("rate_link", &m::rate_link)
      .field("more_games_link", &m::more_games_link)
      .field("more_games_link1", &m::more_games_link1)
      .field("privacy_link", &m::privacy_link)
      .field("level_no", &m::level_no)
      .field("levels_unlocked", &m::levels_unlocked);
  // The odd spelling of play_btn_presssed is part of the registered name and has to match whatever
  // calls it by name. show_ads and Fb_open have empty bodies, so calling them has no effect.
  t.operation("play_btn_presssed", &m::play_btn_presssed)
      .operation("setting_btn_pressed", &m::setting_btn_pressed)
      .operation("back_of_setting_pressed", &m::back_of_setting_pressed)
      .operation("mission_btn_pressed", &m::mission_btn_pressed)
      .operation("back_of_mission_pressed", &m::back_of_mission_pressed)
      .operation("level_btn_pressed", &m::level_btn_pressed)
      .operation("play_level_pressed", &m::play_level_pressed)
      .operation("back_of_level_selection_pressed", &m::back_of_level_selection_pressed)
      .operation("sensitivity_btn_click", &m::sensitivity_btn_click)
      .operation("sound_btn_click", &m::sound_btn_click)
      .operation("music_btn_click", &m::music_btn_click)
      .operation("store_open", &m::store_open)
      .operation("nec_open", &m::nec_open)
      .operation("exit", &m::exit)
      .operation("exit_rate", &m::exit_rate)
      .operation("show_pop_up", &m::show_pop_up)
      .operation("yes_or_no", &m::yes_or_no)
      .operation("rate_us_btn_pressed", &m::rate_us_btn_pressed)
      .operation("more_game_pressed", &m::more_game_pressed)
      .operation("open_more_games1", &m::open_more_games1)
      .operation("privacy", &m::privacy)
      .operation("share_game", &m::share_game)
      .operation("language_change", &m::language_change)
      .operation("language_selection_panel", &m::language_selection_panel)
      .operation("Show_Banner", &m::Show_Banner)
      .operation("Hide_Banner", &m::Hide_Banner)
      .operation("set_player_prefs", &m::set_player_prefs)
      .operation("quit", &m::quit)
      .operation("show_ads", &m::show_ads)
      .operation("Fb_open", &m::Fb_open);
}

}  // namespace game
