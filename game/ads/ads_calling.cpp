/*
 * Chooses which ad source to ask, and passes rewards on to the game's GUI. Interstitials go by
 * message: start_ad sends the first name in selected_formation, and each rotate_ads call tries the
 * next. Rewarded videos go by direct call to the first component that has one ready, and
 * ad_the_reward later pays the requester that show_reward remembered.
 */
#include "game/ads/ads_calling.h"

#include "engine/core/world.h"
#include "game/ads/chartboost_implementation.h"
#include "game/ads/fb_ads_calling.h"
#include "game/ads/nimbo_ads_calling.h"
#include "game/common/names.h"
#include "game/hud/in_game_gui.h"

namespace game {

void ads_calling::awake() {
  // The order here is the order in which the sources are tried.
  formation = {std::string(names::msg::show_nimbo_ad), std::string(names::msg::ShowInterstitial_Fb),
               std::string(names::msg::ShowFill_Fb), std::string(names::msg::show_CB_ins),
               std::string(names::msg::show_CB_home)};
  selected_formation = formation;
}

void ads_calling::start_ad() {
  assign_formation();
}

void ads_calling::assign_formation() {
  // Reset before sending, so a receiver that calls rotate_ads straight away moves on from the
  // first entry.
  ad_counter = 0;
  if (!selected_formation.empty()) send_message(selected_formation[0]);
}

void ads_calling::rotate_ads() {
  // With five entries, four calls send entries 1 to 4; the fifth sends nothing and returns the
  // counter to 0.
  ++ad_counter;
  if (ad_counter < static_cast<int>(selected_formation.size())) {
    send_message(selected_formation[static_cast<std::size_t>(ad_counter)]);
    return;
  }
  ad_counter = 0;  // every source passed: no interstitial this time
}

// True exactly when show_first_reward would find a video: both ask the same three components, and
// only the order differs.
bool ads_calling::is_reward_avail() {
  engine::GameObject& obj = game_object();
  if (auto* c = obj.get_component<chartboost_implementation>(); c && c->is_reward_avail()) return true;
  if (auto* b = obj.get_component<nimbo_ads_calling>(); b && b->is_ad_available()) return true;
  if (auto* a = obj.get_component<Fb_Reward_video>(); a && a->is_reward_vid_avail()) return true;
  return false;
}

void ads_calling::show_reward(engine::ObjectRef requester) {
  // Kept until the reward is reported; a newer request replaces it.
  is_double_coins = requester;
  show_first_reward();
}

// The requester is ignored and is_double_coins left alone, because a revive is paid through
// revive_the_reward.
void ads_calling::revive_show_reward(engine::ObjectRef /*requester*/) {
  show_first_reward();
}

// The order is a priority: only the first source with a video ready is asked to play. With none
// ready nothing happens, so callers can check is_reward_avail first.
void ads_calling::show_first_reward() {
  engine::GameObject& obj = game_object();
  if (auto* a = obj.get_component<Fb_Reward_video>(); a && a->is_reward_vid_avail()) {
    a->ShowRewardedVideo();
  } else if (auto* b = obj.get_component<nimbo_ads_calling>(); b && b->is_ad_available()) {
    b->show_ad();
  } else if (auto* c = obj.get_component<chartboost_implementation>(); c && c->is_reward_avail()) {
    c->show_CB_reward_video();
  }
}

void ads_calling::ad_the_reward() {
  engine::GameObject* requester = is_double_coins.get();
  // An empty reference, a destroyed requester or one with another tag pays nothing.
  if (!requester || requester->tag() != names::tag::double_coins) return;
  // One payment per requested video: a second report for the same request pays nothing.
  is_double_coins = {};
  if (auto* gui = world().find_object_of_type<InGameGUI>()) gui->reward_video_add_coins();
}

void ads_calling::revive_the_reward() {
  if (auto* gui = world().find_object_of_type<InGameGUI>()) gui->revive_video_add_coins();
}

void ads_calling::describe(engine::TypeInfo<ads_calling>& t) {
  t.field("formation", &ads_calling::formation)
      .field("selected_formation", &ads_calling::selected_formation)
      .field("ad_counter", &ads_calling::ad_counter)
      .field("is_double_coins", &ads_calling::is_double_coins)
      .field("total_ads_network", &ads_calling::total_ads_network)
      .field("ads_started_with", &ads_calling::ads_started_with)
      .field("start_ad_formation_counter", &ads_calling::start_ad_formation_counter)
      .field("my_text", &ads_calling::my_text);
  t.operation("start_ad", &ads_calling::start_ad)
      .operation("rotate_ads", &ads_calling::rotate_ads)
      .operation("ad_the_reward", &ads_calling::ad_the_reward)
      .operation("revive_the_reward", &ads_calling::revive_the_reward)
      .operation("show_reward", &ads_calling::show_reward)
      .operation("revive_show_reward", &ads_calling::revive_show_reward)
      .operation("yes_consent", &ads_calling::yes_consent);
}

}  // namespace game
