#pragma once
// Network A's interstitial wrappers (the interstitial and the second "fill" interstitial) and its
// rewarded video. An unready interstitial passes the turn back to the rotation with "rotate_ads".
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class FB_Ads_Calling : public engine::Component {
 public:
  std::string fb_ins_id = "fb-sim-interstitial";
  std::string fb_fill_id = "fb-sim-fill";
  bool isLoaded = false;
  bool fill_ad_loaded = false;
  bool didClose = false;

  void awake();
  void start();
  void on_scene_loaded(const std::string& scene);
  void on_destroy();
  void ShowInterstitial_Fb();
  void ShowFill_Fb();
  void LoadInterstitial();
  void LoadFillInterstitial();
  static void describe(engine::TypeInfo<FB_Ads_Calling>& t);

 private:
  bool active() const;
};

class Fb_Reward_video : public engine::Component {
 public:
  std::string fb_reward_id = "fb-sim-rewarded";  // empty disables the wrapper
  bool isLoaded = false;
  bool didClose = false;

  void awake();
  void start();
  void LoadRewardedVideo();
  bool is_reward_vid_avail() const { return !fb_reward_id.empty() && isLoaded; }
  void ShowRewardedVideo();
  void on_destroy();
  static void describe(engine::TypeInfo<Fb_Reward_video>& t);
};

}  // namespace game
