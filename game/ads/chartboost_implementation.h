#pragma once
// Network C: interstitials cached at its default and start-up locations and a rewarded video at the
// default location. An unready interstitial passes the turn back to the rotation.
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class chartboost_implementation : public engine::Component {
 public:
  int counter = 0;  // not read
  static constexpr const char* default_location = "Default";
  static constexpr const char* startup_location = "Startup";

  void start();
  void on_scene_loaded(const std::string& scene);
  void on_destroy();
  void request_CB_ins();
  void request_CB_home();
  void request_CB_reward_video();
  void show_CB_ins();
  void show_CB_home();
  void show_CB_ins_starter();
  void show_CB_ins_dev();
  void show_CB_home_dev();
  bool is_reward_avail();
  void show_CB_reward_video();
  static void describe(engine::TypeInfo<chartboost_implementation>& t);

 private:
  void cache_interstitial(const char* location);
  bool cached_interstitial(const char* location);
  bool show_interstitial(const char* location);
};

}  // namespace game
