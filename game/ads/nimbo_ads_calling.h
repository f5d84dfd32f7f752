#pragma once
// Network B (the engine vendor's network): its initialiser, and the wrapper of its default
// interstitial placement and its rewarded placement. The network keeps its placements loaded itself.
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class NimboAdsExample : public engine::Component {
 public:
  std::string androidGameId = "1000001";
  std::string iosGameId = "1000002";
  bool enableTestMode = false;

  void start();
  const std::string& game_id() const;
  static void describe(engine::TypeInfo<NimboAdsExample>& t);
};

class nimbo_ads_calling : public engine::Component {
 public:
  std::string zoneId = "rewardedVideo";
  int rewardQty = 250;  // not read
  static constexpr const char* default_placement = "video";

  void start();
  void update();
  void on_destroy();
  void show_nimbo_ad();
  void show_nimbo_ad_dev();
  void show_ad();
  bool is_ad_available();
  static void describe(engine::TypeInfo<nimbo_ads_calling>& t);

 private:
  void load_interstitial();
  void load_video();
  void ensure_loading();
  bool interstitial_pending_ = false;
  bool video_pending_ = false;
};

}  // namespace game
