#pragma once
// The boot scene: picks the release or testing configuration, keeps the ad object and the date checker
// alive for the whole run, writes the first-run profile values, loads the main menu in the background
// and asks for consent once before the boot bar runs.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace engine {
class AsyncSceneLoad;
}

namespace game {

class preloadingscene : public engine::Component {
 public:
  bool doNotIncreaseCoins = false;
  bool doNotReplaceTestingIds = false;
  bool doNotAlterDateChecker = false;
  bool can_ignore_country = false;
  engine::ObjectRef loading_panel;
  engine::ObjectRef dialog;
  std::shared_ptr<engine::AsyncSceneLoad> asyncOperation;
  engine::ObjectRef ads_obj;
  engine::ObjectRef date_checker;
  int default_coins = 10;
  // The publisher's test placements that replace the live ones in the testing configuration.
  std::string test_banner_id = "IMG_16_9_APP_INSTALL#skymarksman_test_banner";
  std::string test_interstitial_id = "IMG_16_9_APP_INSTALL#skymarksman_test_interstitial";
  std::string test_fill_id = "IMG_16_9_APP_INSTALL#skymarksman_test_fill";

  // The build switch: set by the program for development builds (--development).
  static inline bool development_build = false;

  void awake();
  void start();

  void MakeTestingModeEnable();
  void set_player_prefs();
  void yes_consent(int ignored);
  void start_loading();
  void now_start();

  static void describe(engine::TypeInfo<preloadingscene>& t);
  static void reset_statics() { development_build = false; }

 private:
  void reconfigure_ads();
  void relax_date_checker();
  void detach_survivors();
};

}  // namespace game
