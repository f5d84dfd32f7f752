// InGameGUI's result half: a result relayed by GameManager, and the respawn offer with its countdown
// ring after a loss, the coin reward of a win and the offers around it (rating, share, double coins).
#include <algorithm>
#include <charconv>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/widgets/canvas.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/common/ui_access.h"
#include "game/hud/count_up_text.h"
#include "game/hud/in_game_gui.h"
#include "game/menus/app_requests.h"
#include "game/menus/game_manager1.h"
#include "game/mission/game_manager.h"
#include "game/mission/game_starter.h"
#include "game/profile/game_data.h"

namespace game {

// With the default values the ring gains 0.5 a second towards 10, so the offer lasts 20 seconds;
// after 8 seconds the ring stands at 4 / 10 = 0.4. `open_fail_panel` clears
// `can_fill_respwan_image`, so running out triggers it once and not on every later frame.
void InGameGUI::update() {
  refresh_fps_text();
  if (!can_fill_respwan_image) return;
  respwan_image_fill_time += speed_of_image_filling * world().delta_time();
  set_fill(respwan_image_fill, respwan_image_fill_time / respwan_image_total_fill_time);
  if (respwan_image_fill_time >= respwan_image_total_fill_time) open_fail_panel();
}

void InGameGUI::game_is_ended(bool status) {
  game_data::is_game_end = true;
  // The first result stands: a later one is ignored until `player_respwan` clears this flag.
  // `game_status` has to be stored before `calculate_scores`, which chooses between win and loss
  // by it.
  if (is_game_ended) return;
  is_game_ended = true;
  game_status = status;
  calculate_scores();
  // The panels appear at once, but `Mode` turns to 2 a second later. The call is booked by name so
  // that `player_respwan` can cancel it.
  invoke(names::msg::make_game_end_mode, 1.0f);
  set_shown(adv_obj, true);
}

// Only direct children of the player that carry a Canvas are switched; the player object itself
// and its other children keep their state.
void InGameGUI::show_play_controls(bool on) {
  // The gunner's own controls (fire, zoom, reload, the clip, the scope) sit on the player's canvases.
  if (engine::GameObject* p = world().find_with_tag(names::tag::Player))
    for (engine::GameObject* c : p->transform().children())
      if (c->get_component<engine::Canvas>()) c->set_active(on);
  if (on) return;
  // The start card and its tip belong to the mission's start; a result never shows them again.
  engine::GameObject* starter_obj = game_starter.get();
  if (auto* starter = starter_obj ? starter_obj->get_component<game::game_starter>() : nullptr) {
    set_shown(starter->tips_panel, false);
    set_shown(starter->start_panel, false);
  }
}

void InGameGUI::calculate_scores() {
  Show_Banner();
  set_shown(hud_canvas, false);
  // Nothing of play stays under a result panel, where it would read as pressable.
  show_play_controls(false);
  soldier_killed = GameManager::soldier_killed;
  infantry_units_killed = GameManager::humvee_destroyed;
  heli_destroyed = GameManager::heli_destroyed;
  // r is drawn for every result, so a mission's random sequence does not depend on its outcome.
  const int per_soldier = world().random().range(3, 6);
  const int head_shots = Gun_statics::head_shot_count;
  // Ten soldiers at 4 coins, two vehicles and one helicopter give 40 + 10 + 10 = 60. This is the
  // base amount, before the doubling and the headshot bonus in `pay_win`.
  total_coins = soldier_killed * per_soldier + infantry_units_killed * 5 + heli_destroyed * 10;
  set_shown(ingame_penel, false);
  set_shown(pause_panel, false);
  set_shown(scrath_panel, false);
  if (game_status) {
    // Payment comes before the counters are shown because `pay_win` changes `total_coins`; the
    // other way round, the panel would show the base amount instead of what was paid.
    pay_win(head_shots);
    to_main_camera(names::msg::play_mission_accomplish_sound);
    set_shown(level_success_panel, true);
    // The button needs both an assigned object and a `Share` component on it.
    set_shown(share_us_btn, share_obj && share_obj->get_component(names::type::Share));
    show_count(game_end_enimies_killed_count, soldier_killed);
    show_count(game_end_headshot_count, head_shots);
    show_count(game_end_total_coins, total_coins);
  } else {
    // A loss pays nothing. It opens the respawn offer with an empty ring and lets `update` run the
    // countdown from zero.
    set_shown(level_respwan_panel, true);
    respwan_image_fill_time = 0;
    set_fill(respwan_image_fill, 0);
    can_fill_respwan_image = true;
  }
  show_ads();
}

// Turns the base amount into the final one and pays it. Starting from 60 coins with 4 headshots, a
// win on the newest unlocked level pays 60 * 2 + 20 = 140, while replaying an earlier level pays
// 60 + 20 = 80.
void InGameGUI::pay_win(int head_shots) {
  engine::PrefStore& prefs = world().prefs();
  send_to_tag(world(), names::tag::tutorial, names::msg::complete_tut);
  // `open_fail_panel` sets this mark to 1 after a loss. The next win moves both keys to 2, and
  // from then on `open_fail_panel` no longer sets the mark again.
  if (prefs.get_int(names::key::my_custom_level_fail_tut_purchase) == 1) {
    prefs.set_int(names::key::level_fail_first_time_tut, 2);
    prefs.set_int(names::key::my_custom_level_fail_tut_purchase, 2);
  }
  // A profile that never opened the main menu has level 1 unlocked.
  const int unlocked = prefs.get_int(names::key::levels_unlocked, 1);
  // Holds only for the newest unlocked level or one beyond it, so replays neither double the coins
  // nor unlock anything. The unlock moves up a single level per win, whatever the level number.
  if (GameManager::level_no >= unlocked) {
    total_coins *= 2;
    // Three air strikes come with the win that raises the unlock from 9 to 10. As the value is
    // raised right after, the gift is not repeated on a replay.
    if (unlocked == 9)
      prefs.set_int(names::key::air_strike_count, prefs.get_int(names::key::air_strike_count) + 3);
    prefs.set_int(names::key::levels_unlocked, unlocked + 1);
  }
  total_coins += head_shots * 5;  // never doubled
  add_coins(total_coins);
}

// Adds to the stored balance and to the run's tally together. Spending goes straight to the
// preferences instead, so the tally shows what was earned, not what is left.
void InGameGUI::add_coins(int coins) {
  engine::PrefStore& prefs = world().prefs();
  prefs.set_int(names::key::total_coins, prefs.get_int(names::key::total_coins) + coins);
  run_coins_earned += coins;
}

void InGameGUI::make_game_end_mode() {
  Mode = 2;
}

void InGameGUI::stop_respawn_countdown() {
  // Clearing the flag stops `update` from advancing the ring; time and fill go back to zero so
  // that the next offer starts from an empty ring.
  can_fill_respwan_image = false;
  respwan_image_fill_time = 0;
  set_fill(respwan_image_fill, 0);
}

// Reached when the countdown runs out or when the "no ad" notice is confirmed. A missing key is
// treated like 1, so a profile's early losses set the mark that `pay_win` later settles; once the
// key is 2, it is left alone.
void InGameGUI::open_fail_panel() {
  engine::PrefStore& prefs = world().prefs();
  if (!prefs.has_key(names::key::level_fail_first_time_tut) ||
      prefs.get_int(names::key::level_fail_first_time_tut) == 1)
    prefs.set_int(names::key::my_custom_level_fail_tut_purchase, 1);
  stop_respawn_countdown();
  set_shown(level_respwan_panel, false);
  set_shown(level_fail_panel, true);
}

void InGameGUI::respwan_button_pressed(engine::Value price_text) {
  set_shown(adv_obj, false);
  const engine::ObjectRef* passed = price_text.get_if<engine::ObjectRef>();
  const std::string text = text_of(passed ? *passed : respwan_price_text);
  int price = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), price);
  // The whole text must be a plain number: "500" passes, while an empty text, "1,000", "500 " and
  // "-5" are refused.
  if (ec != std::errc() || end != text.data() + text.size() || price < 0) {
    // Nothing is paid for a price that cannot be read; the offer stays open.
    log("respawn price is not a number: \"" + text + "\"");
  } else {
    engine::PrefStore& prefs = world().prefs();
    const int coins = prefs.get_int(names::key::total_coins);
    // A balance equal to the price is enough: 500 coins against a price of 500 leaves 0 and
    // revives. With 499 nothing is deducted, the game freezes and the not-enough panel opens over
    // the offer.
    if (coins < price) {
      is_custom_purchase_is_happening = true;
      world().set_time_scale(0);
      set_shown(not_enough_panel, true);
    } else {
      prefs.set_int(names::key::total_coins, coins - price);
      respwan_things();
    }
  }
  to_main_camera(names::msg::play_click_sound);
}

// Common end of a paid and a video revive. It announces the revive by message rather than calling
// `player_respwan` itself, and stops the countdown so that the fail panel cannot open afterwards.
void InGameGUI::respwan_things() {
  send_message(names::msg::player_respwaned);
  stop_respawn_countdown();
  set_shown(level_respwan_panel, false);
}

void InGameGUI::player_respwan() {
  // A respawn bought within the second after the loss comes before the results mode would set in;
  // left pending, it would end the revived player's play.
  cancel_invoke(names::msg::make_game_end_mode);
  set_shown(hud_canvas, true);
  show_play_controls(true);
  game_data::is_game_end = false;
  Mode = 0;
  // Clearing this lets `game_is_ended` accept the next result; otherwise a second loss in the same
  // mission would be ignored.
  is_game_ended = false;
  game_status = true;
  // The item controller heals a revived player; without one the player is healed directly, so a
  // revive never returns to play at zero health.
  if (engine::GameObject* store = store_controller.get())
    store->send_message(names::msg::respwan_player);
  else if (engine::GameObject* p = world().find_with_tag(names::tag::Player))
    p->send_message(names::msg::use_medic_kit);
  // The too-few-coins branch of `respwan_button_pressed` stops time, so play has to be set running
  // again here.
  world().set_time_scale(1);
  set_shown(ingame_penel, true);
}

// Revives the player and, despite its name, pays no coins. The flag is used up afterwards, so one
// finished video gives one revive.
void InGameGUI::revive_video_add_coins() {
  if (!GameManager1::revive_ads) return;
  respwan_things();
  GameManager1::revive_ads = false;
}

void InGameGUI::watch_an_ad() {
  // The countdown stops while the revive video plays, so the loss screen cannot open under it.
  stop_respawn_countdown();
  set_shown(level_respwan_panel, false);
}

void InGameGUI::ad_not_available() {
  set_shown(level_respwan_panel, false);
  set_shown(ad_not_available_panel, true);
}

// Confirming the notice gives up the revive, so it continues as if the countdown had run out.
void InGameGUI::ok_pressed_ad_not_avalable() {
  set_shown(ad_not_available_panel, false);
  open_fail_panel();
}

void InGameGUI::reward_video_add_coins() {
  // `pay_win` has already paid the total once, so paying it again makes the double. From 140,
  // another 140 goes to the profile and the panel then shows 280; doubling before paying would
  // hand out 280 on top.
  add_coins(total_coins);
  set_shown(doubled_panel, true);
  total_coins *= 2;
  set_text(double_coins_text, std::to_string(total_coins));
  show_count(game_end_total_coins, total_coins);
}

void InGameGUI::ok_pressed_doubled() {
  set_shown(doubled_panel, false);
}

void InGameGUI::success_effect_completed() {
  check_is_heyzap_avail();
}

// Looks only at the stored rating mark, not at any ad: a player who has already pressed the rate
// button sees neither the rating nor the share panel.
void InGameGUI::check_is_heyzap_avail() {
  if (world().prefs().get_int(names::key::rate_us_pressed, 0) != 0) {
    set_shown(rate_us_panel, false);
    set_shown(share_us_panel, false);
  } else {
    should_show_rate_us = true;
    set_shown(rate_us_panel, true);
  }
}

void InGameGUI::rate_us_pressed() {
  // Stored before the page opens, so the offer counts as answered whether or not the player leaves
  // a rating.
  world().prefs().set_int(names::key::rate_us_pressed, 1);
  app_requests::open_url(world(), rate_link);
  // The store page opens over the game; coming back, the offer is answered.
  set_shown(rate_us_panel, false);
  to_main_camera(names::msg::play_click_sound);
}

void InGameGUI::oprn_rate_check() {
  // `rate_once` belongs to this component, so it limits the prompt to once per loaded scene rather
  // than once per profile.
  if (GameManager::level_no != 3 || rate_once) return;
  rate_once = true;
  set_shown(rate_us_check, true);
}

// False when no object is assigned or the call does not go through; `share_game` relies on this to
// decide about the reward.
bool InGameGUI::open_share_sheet() {
  engine::GameObject* sharer = share_obj.get();
  return sharer && call_component(*sharer, names::type::Share, names::msg::share_game);
}

void InGameGUI::share_game() {
  set_shown(share_us_panel, false);
  // The reward is for a share sheet actually opened; without one nothing is paid.
  if (!open_share_sheet()) {
    log("no share sheet to open; nothing is paid");
    return;
  }
  world().prefs().set_int(names::key::share_us_propmt, 1);
  add_coins(100);
  // The bonus goes into the displayed total as well as the profile, so the counter on the panel
  // matches what was paid.
  total_coins += 100;
  show_count(game_end_total_coins, total_coins);
  set_shown(share_added_coins, true);
}

// Opens the same sheet without a reward, so the outcome is ignored.
void InGameGUI::simple_share() {
  open_share_sheet();
}

void InGameGUI::share_close_btn() {
  set_shown(share_us_panel, false);
}

void InGameGUI::ok_pressed_share_added_coins() {
  set_shown(share_us_panel, false);
  set_shown(share_added_coins, false);
}

// Hands the store the fail panel as its previous panel, where `open_store` hands over the in-game
// one.
void InGameGUI::buy_button_pressed() {
  set_shown(adv_obj, false);
  set_shown(store_panel, true);
  if (engine::GameObject* store = store_panel.get())
    store->send_message(names::msg::set_prev_panel, level_fail_panel);
  to_main_camera(names::msg::play_click_sound);
}

void InGameGUI::check_for_rockets() {
  engine::PrefStore& prefs = world().prefs();
  // The stored number can only go down: 5 saved with 2 remaining becomes 2, while 1 saved with 4
  // remaining stays 1. A missing key counts as 0.
  prefs.set_int(names::key::saved_missiles,
                std::min(prefs.get_int(names::key::saved_missiles, 0), rocket_remaining));
}

void InGameGUI::start_play() {
  // Time may still be stopped by a pause or a purchase panel, so it is restored before the scene
  // loads again.
  world().set_time_scale(1);
  world().scenes().reload();
}

// Called from `describe` between its own fields and operations. The odd spellings here are lookup
// names too and must match their callers.
void InGameGUI::describe_results(engine::TypeInfo<InGameGUI>& t) {
  using G = InGameGUI;
  t.field("is_game_ended", &G::is_game_ended)
      .field("game_status", &G::game_status)
      .field("soldier_killed", &G::soldier_killed)
      .field("infantry_units_killed", &G::infantry_units_killed)
      .field("heli_destroyed", &G::heli_destroyed)
      .field("total_coins", &G::total_coins)
      .field("respwan_image_fill", &G::respwan_image_fill)
      .field("speed_of_image_filling", &G::speed_of_image_filling)
      .field("respwan_image_fill_time", &G::respwan_image_fill_time)
      .field("respwan_image_total_fill_time", &G::respwan_image_total_fill_time)
      .field("can_fill_respwan_image", &G::can_fill_respwan_image)
      .field("level_success_panel", &G::level_success_panel)
      .field("level_fail_panel", &G::level_fail_panel)
      .field("level_respwan_panel", &G::level_respwan_panel)
      .field("scrath_panel", &G::scrath_panel)
      .field("ad_not_available_panel", &G::ad_not_available_panel)
      .field("respwan_price_text", &G::respwan_price_text)
      .field("rate_once", &G::rate_once)
      .field("should_show_rate_us", &G::should_show_rate_us)
      .field("rate_us_panel", &G::rate_us_panel)
      .field("rate_us_check", &G::rate_us_check)
      .field("share_us_panel", &G::share_us_panel)
      .field("share_added_coins", &G::share_added_coins)
      .field("doubled_panel", &G::doubled_panel)
      .field("double_coins_text", &G::double_coins_text)
      .field("game_end_total_coins", &G::game_end_total_coins)
      .field("game_end_enimies_killed_count", &G::game_end_enimies_killed_count)
      .field("game_end_headshot_count", &G::game_end_headshot_count)
      .field("rate_link", &G::rate_link)
      .field("share_obj", &G::share_obj)
      .field("share_us_btn", &G::share_us_btn);
  t.operation("game_is_ended", &G::game_is_ended)
      .operation("calculate_scores", &G::calculate_scores)
      .operation("make_game_end_mode", &G::make_game_end_mode)
      .operation("player_respwan", &G::player_respwan)
      .operation("respwan_button_pressed", &G::respwan_button_pressed)
      .operation("respwan_things", &G::respwan_things)
      .operation("revive_video_add_coins", &G::revive_video_add_coins)
      .operation("watch_an_ad", &G::watch_an_ad)
      .operation("ad_not_available", &G::ad_not_available)
      .operation("ok_pressed_ad_not_avalable", &G::ok_pressed_ad_not_avalable)
      .operation("open_fail_panel", &G::open_fail_panel)
      .operation("reward_video_add_coins", &G::reward_video_add_coins)
      .operation("ok_pressed_doubled", &G::ok_pressed_doubled)
      .operation("success_effect_completed", &G::success_effect_completed)
      .operation("check_is_heyzap_avail", &G::check_is_heyzap_avail)
      .operation("rate_us_pressed", &G::rate_us_pressed)
      .operation("oprn_rate_check", &G::oprn_rate_check)
      .operation("share_game", &G::share_game)
      .operation("simple_share", &G::simple_share)
      .operation("share_close_btn", &G::share_close_btn)
      .operation("ok_pressed_share_added_coins", &G::ok_pressed_share_added_coins)
      .operation("buy_button_pressed", &G::buy_button_pressed)
      .operation("check_for_rockets", &G::check_for_rockets)
      .operation("start_play", &G::start_play);
}

}  // namespace game
