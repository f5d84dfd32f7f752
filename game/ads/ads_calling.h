#pragma once
// The ad object's orchestration: one interstitial request tries the networks' sources in a fixed order
// and moves on when one has nothing ready; rewarded videos are asked for in a fixed preference; a
// finished video is paid to the results screen (double coins) or revives the player.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/type_registry.h"

namespace game {

class ads_calling : public engine::Component {
 public:
  std::vector<std::string> formation;
  std::vector<std::string> selected_formation;
  int ad_counter = 0;
  engine::ObjectRef is_double_coins;
  int total_ads_network = 2;           // not read
  int ads_started_with = 0;            // not read
  int start_ad_formation_counter = 0;  // not read
  std::string my_text;                 // not read

  void awake();
  void start_ad();
  void assign_formation();
  void rotate_ads();
  bool is_reward_avail();
  void show_reward(engine::ObjectRef requester);
  void revive_show_reward(engine::ObjectRef requester);
  void ad_the_reward();
  void revive_the_reward();
  void yes_consent(int) {}
  static void describe(engine::TypeInfo<ads_calling>& t);

 private:
  void show_first_reward();
};

}  // namespace game
